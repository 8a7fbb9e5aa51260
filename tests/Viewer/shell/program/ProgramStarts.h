#pragma once
// Starts of the program the time and date tests share: a skin start with a
// stored viewer password, and a start with a start line in the skin or the
// form.

#include "Viewer/shell/core/PasswordHash.h"
#include "ProgramSteps.h"
#include "ProgramTiles.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

namespace qarn::test {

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

} // namespace qarn::test
