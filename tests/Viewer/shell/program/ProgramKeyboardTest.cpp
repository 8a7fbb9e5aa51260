// The on-screen keyboard of the password dialogs in the running program.

#include "ProgramSteps.h"
#include "Viewer/skin/keys/KeyTable.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qarn::test {
namespace {

// The centre of the key that types `c` on the keyboard picture.
std::string KeyPoint(char c)
{
    const char* at = std::strchr(keys::kLayout, c);
    const keys::KeyRect& r = keys::KeyRects()[static_cast<size_t>(at - keys::kLayout)];
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

// The recording password dialog's keyboard button opens the keyboard;
// "1234" typed on it and taken opens the protected camera 3.
TEST(ProgramKeyboard, RecordingPasswordTypedOnTheKeyboardOpensTheCamera)
{
    ViewerProgram viewer("keyboard");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", "09:00:10", "03"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search: camera 3 asks
    const std::string question = viewer.WaitForModal();
    ASSERT_FALSE(question.empty());
    ASSERT_EQ(viewer.Ask("find videoKeys"), "1");
    ASSERT_EQ(viewer.Ask("click videoKeys"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find keyboard", "1"));
    for (const char c : std::string("1234"))
        ASSERT_EQ(viewer.Ask("clickat keyboard " + KeyPoint(c)), "ok");
    ASSERT_TRUE(viewer.WaitFor("text @QLineEdit", "****"));
    EXPECT_FALSE(viewer.Grab("keyboard_recording_password").empty());
    ASSERT_EQ(viewer.Ask("click Input"), "ok");
    ASSERT_TRUE(viewer.WaitFor("modal", question));
    ASSERT_TRUE(viewer.WaitFor("text videoEdit", "1234"));
    ASSERT_EQ(viewer.Ask("click ok"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    EXPECT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
    EXPECT_FALSE(viewer.Grab("camera_3_after_keyboard").empty());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

} // namespace
} // namespace qarn::test
