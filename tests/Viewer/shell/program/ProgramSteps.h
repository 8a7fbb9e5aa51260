#pragma once
// Steps the program tests share: typing a password into the open password
// dialog, a form start that sets the first viewer password, and a later
// start that takes a password.

#include "ViewerProgram.h"

#include <gtest/gtest.h>

namespace qarn::test {

// Types a password into the open password dialog's first edit and presses
// OK. Use under ASSERT_NO_FATAL_FAILURE.
inline void EnterPassword(ViewerProgram& viewer, const std::string& password)
{
    ASSERT_EQ(viewer.Ask("clear videoEdit"), "ok");
    ASSERT_EQ(viewer.Ask("type videoEdit " + password), "ok");
    ASSERT_TRUE(viewer.WaitFor("text videoEdit", password)) << viewer.Ask("text videoEdit");
    ASSERT_EQ(viewer.Ask("click ok"), "ok");
}

// A clean form start (with an archive of four cameras) that sets "1234" as
// the first viewer password and waits until the view is up.
inline void StartFormWithPassword(ViewerProgram& viewer, const QStringList& arguments = {})
{
    viewer.UseFormLayout();
    ASSERT_TRUE(viewer.Start(arguments)) << viewer.StandardError();
    ASSERT_EQ(viewer.WaitForModal(), "Welcome to Viewer !");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("text prompt", "Enter the password again to confirm."));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
}

// Starts the stopped program again and gets in with `password`, the one the
// start asks for; then stops it. Use under ASSERT_NO_FATAL_FAILURE.
inline void StartAgainWithPassword(ViewerProgram& viewer, const std::string& password)
{
    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, password));
    EXPECT_TRUE(viewer.WaitFor("probe ready", "1"));
    EXPECT_EQ(viewer.Stop(), 0);
}

} // namespace qarn::test
