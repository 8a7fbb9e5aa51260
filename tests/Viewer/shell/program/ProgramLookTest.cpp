// What the running program shows in its default skin: the mute buttons take
// turns, the Tools menu's items are as usable as the buttons of the same
// name, and the dialogs are wide enough for their titles and of a fixed
// size. Each step saves a screenshot in <build>/screenshots/program/.

#include "ProgramSteps.h"
#include "ViewerProgram.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace qarn::test {
namespace {

// "text:1\ttext:0" as the agent lists a menu's items.
std::map<std::string, std::string> MenuItems(const std::string& list)
{
    std::map<std::string, std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, '\t');) {
        const size_t colon = item.rfind(':');
        if (colon != std::string::npos)
            items[item.substr(0, colon)] = item.substr(colon + 1);
    }
    return items;
}

// A skin start on the sample archive, searched at 09:00:10 and paused there.
void StartSkinAndSearch(ViewerProgram& viewer)
{
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_TRUE(viewer.Start({"2024-01-05", "09:00:10", "01"}));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    ASSERT_EQ(viewer.Ask("find Tools"), "1") << "the default skin is not shown";
    ASSERT_EQ(viewer.Ask("click Search"), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
}

TEST(ProgramLook, MuteButtonsTakeTurnsInOnePlace)
{
    ViewerProgram viewer("look-mute");
    ASSERT_NO_FATAL_FAILURE(StartSkinAndSearch(viewer));
    EXPECT_EQ(viewer.Ask("find MuteOn"), "1");
    EXPECT_EQ(viewer.Ask("find MuteOff"), "0");
    ASSERT_EQ(viewer.Ask("click MuteOn"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find MuteOff", "1"));
    EXPECT_EQ(viewer.Ask("find MuteOn"), "0");
    EXPECT_FALSE(viewer.Grab("skin_muted").empty());
    ASSERT_EQ(viewer.Ask("click MuteOff"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find MuteOn", "1"));
    EXPECT_EQ(viewer.Ask("find MuteOff"), "0");
    EXPECT_EQ(viewer.Ask("find Zoom_Crop"), "1");
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

TEST(ProgramLook, ToolsMenuItemsFollowTheirButtons)
{
    ViewerProgram viewer("look-tools");
    ASSERT_NO_FATAL_FAILURE(StartSkinAndSearch(viewer));
    ASSERT_EQ(viewer.Ask("click Tools"), "ok");
    std::string list;
    for (int i = 0; i < 300 && list.empty(); ++i)
        list = viewer.Ask("actions");
    ASSERT_FALSE(list.empty());
    EXPECT_FALSE(viewer.Grab("skin_tools_menu").empty());
    const std::map<std::string, std::string> items = MenuItems(list);
    const std::pair<const char*, const char*> pairs[] = { { "Event search", "Search_Event" },
        { "Image adjustment", "Image_Adjust" }, { "Options", "Option" }, { "Save clip", "Partial_Save" },
        { "Motion search", "Trovix" }, { "Exit", "Power" } };
    for (const auto& [text, button] : pairs) {
        ASSERT_EQ(items.count(text), 1u) << text << " in " << list;
        EXPECT_EQ(items.at(text), viewer.Ask(std::string("enabled ") + button)) << text;
    }
    // Paused on open cameras, the tools the buttons offer are offered here too.
    EXPECT_EQ(items.at("Event search"), "1");
    EXPECT_EQ(items.at("Image adjustment"), "1");
    EXPECT_EQ(items.at("Options"), "1");
    ASSERT_EQ(viewer.Ask("trigger Event search"), "ok");
    const std::string title = viewer.WaitForModal();
    ASSERT_FALSE(title.empty());
    EXPECT_FALSE(viewer.Grab("skin_sensor_events").empty());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

// The recording password question's title is far longer than its fields;
// the dialog grows to show it whole in a title bar. Cancel leaves the view.
TEST(ProgramLook, DialogsAreWideEnoughForTheirTitles)
{
    ViewerProgram viewer("look-dialogs");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_TRUE(viewer.Start({"2024-01-05", "09:00:10", "03"}));
    // The start line goes to camera 3 at once, which asks.
    const std::string title = viewer.WaitForModal();
    ASSERT_FALSE(title.empty());
    const std::filesystem::path shot = viewer.Grab("skin_recording_password");
    ASSERT_FALSE(shot.empty());
    const QImage picture(QString::fromStdString(shot.string()));
    QFont bold;
    bold.setBold(true);
    EXPECT_GE(picture.width(), QFontMetrics(bold).horizontalAdvance(QString::fromStdString(title))) << title;
    ASSERT_EQ(viewer.Ask("click Cancel"), "ok");
    EXPECT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

// Every dialog keeps the size it is shown at, so a window manager draws no
// resize handle below its buttons: the first password and its
// confirmation, a message box, the protected camera's question and the
// option sheet.
TEST(ProgramLook, DialogsCannotBeResized)
{
    ViewerProgram viewer("look-fixed");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    viewer.UseFormLayout();
    ASSERT_TRUE(viewer.Start({"2024-01-05", "09:00:10", "03"})) << viewer.StandardError();
    const auto expectFixed = [&viewer](const std::string& shot) {
        SCOPED_TRACE(shot);
        const std::string title = viewer.WaitForModal();
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(viewer.Ask("resizable"), "0") << title;
        viewer.Grab(shot);
    };
    ASSERT_EQ(viewer.WaitForModal(), "Welcome to Viewer !");
    ASSERT_NO_FATAL_FAILURE(expectFixed("fixed_first_password"));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("text prompt", "Enter the password again to confirm."));
    ASSERT_NO_FATAL_FAILURE(expectFixed("fixed_password_confirmation"));
    // A confirmation that differs is told in a message box.
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "9"));
    ASSERT_TRUE(viewer.WaitFor("find @QMessageBox", "1"));
    ASSERT_NO_FATAL_FAILURE(expectFixed("fixed_message_box"));
    ASSERT_EQ(viewer.Ask("key @QMessageBox Return"), "ok");
    ASSERT_TRUE(viewer.WaitFor("find @QMessageBox", "0"));
    ASSERT_TRUE(viewer.WaitFor("text prompt", "Enter the password again to confirm."));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search: camera 3 asks
    ASSERT_TRUE(viewer.WaitFor("find videoEdit", "1"));
    ASSERT_NO_FATAL_FAILURE(expectFixed("fixed_recording_password"));
    ASSERT_EQ(viewer.Ask("click cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    ASSERT_EQ(viewer.Ask("click 1108"), "ok"); // Options
    ASSERT_NO_FATAL_FAILURE(expectFixed("fixed_option_sheet"));
    ASSERT_EQ(viewer.Ask("key @qarn::shell::OptionSheetDialog Escape"), "ok");
    EXPECT_TRUE(viewer.WaitForNoModal());
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

} // namespace
} // namespace qarn::test
