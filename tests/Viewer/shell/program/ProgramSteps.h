#pragma once
// Steps the program tests share: typing a password into the open password
// dialog, a form start that sets the first viewer password, a skin start
// with a stored one, and a later start that takes a password.

#include "Viewer/shell/core/PasswordHash.h"
#include "ProgramTiles.h"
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

// A skin start with "1234" stored as the viewer password, which the start
// asks for and is given. Use under ASSERT_NO_FATAL_FAILURE.
inline void StartSkinWithPassword(ViewerProgram& viewer, const QStringList& arguments = {})
{
    ASSERT_TRUE(viewer.SetUserSetting("QarnTech\\Qarn", "QarnPassWord", shell::EncodeLegacyPassword("1234", 1252)));
    ASSERT_TRUE(viewer.Start(arguments)) << viewer.StandardError();
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
}

// Starts the program with a start line ("2024-01-05", "09:01:00", "01"), in
// the skin or (with Search) in the form, and answers the recording password
// questions. Use under ASSERT_NO_FATAL_FAILURE.
inline void StartWithLine(ViewerProgram& viewer, bool skin, const QStringList& line)
{
    if (skin) {
        ASSERT_NO_FATAL_FAILURE(StartSkinWithPassword(viewer, line));
        ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
        ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    } else {
        ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, line));
        ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
        ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    }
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
