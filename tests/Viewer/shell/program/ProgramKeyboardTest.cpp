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
    EXPECT_FALSE(viewer.Grab("recording_password_keys").empty()); // the keyboard picture beside each edit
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

// Types `text` on the open keyboard and takes it. Use under ASSERT_NO_FATAL_FAILURE.
void TypeOnKeyboard(ViewerProgram& viewer, const std::string& text)
{
    ASSERT_TRUE(viewer.WaitFor("find keyboard", "1"));
    for (const char c : text)
        ASSERT_EQ(viewer.Ask("clickat keyboard " + KeyPoint(c)), "ok");
    ASSERT_EQ(viewer.Ask("click Input"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find keyboard", "0"));
}

// The Setup Password page has a keyboard button beside each row: each opens
// the keyboard titled with what its row asks for, and the text typed there
// fills the row, so the password changes without a key pressed.
TEST(ProgramKeyboard, SetupPasswordRowsFilledOnTheKeyboardChangeThePassword)
{
    ViewerProgram viewer("keys-page");
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer));
    ASSERT_TRUE(viewer.WaitFor("enabled 1108", "1"));
    ASSERT_EQ(viewer.Ask("click 1108"), "ok"); // Option
    const std::string sheet = viewer.WaitForModal();
    ASSERT_FALSE(sheet.empty());
    struct Row {
        const char* button;
        const char* edit;
        const char* title;
        const char* text;
    };
    const Row rows[] = {
        {"currentKeys", "currentEdit", "Please enter old password for Viewer.", "1234"},
        {"newKeys", "newEdit", "Please enter new password for Viewer.", "5678"},
        {"verifyKeys", "verifyEdit", "Enter the password again to confirm.", "5678"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        ASSERT_EQ(viewer.Ask(std::string("click ") + row.button), "ok");
        ASSERT_TRUE(viewer.WaitFor("modal", row.title)) << viewer.Ask("modal");
        ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard(viewer, row.text));
        ASSERT_TRUE(viewer.WaitFor("modal", sheet));
        EXPECT_TRUE(viewer.WaitFor(std::string("text ") + row.edit, row.text));
    }
    EXPECT_FALSE(viewer.Grab("option_sheet_password_keys").empty());
    ASSERT_EQ(viewer.Ask("click change"), "ok");
    ASSERT_TRUE(viewer.WaitFor("text qt_msgbox_label", "Password changed.")) << viewer.Ask("text qt_msgbox_label");
    ASSERT_EQ(viewer.Ask("click OK"), "ok");
    EXPECT_EQ(viewer.Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartAgainWithPassword(viewer, "5678"));
}

} // namespace
} // namespace qarn::test
