// The print camera dialog offscreen: which boxes it offers, what OK writes
// into the play state, Select All, and a machine without a default printer.

#include "Viewer/export/qt/PrintImageDlg.h"

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Viewer/state/PlayState.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace qarn::exporting {
namespace {

// Drives the print camera dialog with a made-up machine: 16 channels, fixed answers about which
// are open, a printer that can be switched off and a count of the add-printer starts. A test
// builds the dialog from the rig's context, clicks boxes and buttons as a user would, and then
// reads the outcome from the dialog, the rig's play state and its prompter. The rig has to outlive
// the dialog, since the callbacks point back into it.
struct PrintRig {
    PlayState state;
    test::ScriptedPrompter prompter;
    bool printer = true;
    int wizards = 0;

    PrintDialogContext Context()
    {
        return {state,
                16,
                [](int c) { return c != 4 && c < 10; }, // channels 0-9 open but 4
                [](int c) { return c == 9; },           // 9 carries point-of-sale data
                prompter,
                [this] { return printer; },
                [this] { ++wizards; }};
    }
};

TEST(PrintImageDialog, OffersOpenCamerasAndWritesTheChosenInChannelOrder)
{
    PrintRig rig;
    // A value in an entry no channel uses shows whether OK clears or rewrites more of the array
    // than the 16 channels.
    rig.state.printChannels[20] = 7;
    clsPrintImageDlg dialog(rig.Context());
    dialog.show();
    // isHidden tells whether the box itself was hidden, so these checks do not depend on the
    // window being on screen.
    for (int c = 16; c < 32; ++c)
        EXPECT_TRUE(dialog.Camera(c)->isHidden()) << c;
    EXPECT_EQ(dialog.Camera(16)->text(), "Camera 17");
    // The object names do not follow the channel order: box 16 is 1363 and box 24 is 1364, so a
    // lookup by a computed name would find the wrong box.
    EXPECT_EQ(dialog.Camera(16)->objectName(), "1363");
    EXPECT_EQ(dialog.Camera(24)->objectName(), "1364");
    EXPECT_TRUE(dialog.Camera(0)->isEnabled());
    EXPECT_FALSE(dialog.Camera(4)->isEnabled()) << "a closed channel";
    EXPECT_FALSE(dialog.Camera(9)->isEnabled()) << "the point-of-sale channel";
    EXPECT_FALSE(dialog.Camera(12)->isEnabled());

    // The clicks come in the order 2, 0, 6, so the result 0, 2, 6 can't come from storing the
    // channels as they were clicked.
    dialog.Camera(2)->click();
    dialog.Camera(0)->click();
    dialog.Camera(6)->click();
    const std::filesystem::path shots = test::BinFolder().parent_path() / "screenshots" / "print";
    std::filesystem::create_directories(shots);
    dialog.grab().save(QString::fromStdString((shots / "print-cameras.png").string()));
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rig.state.nPrintCount, 3);
    EXPECT_EQ(rig.state.printChannels[0], 0);
    EXPECT_EQ(rig.state.printChannels[1], 2);
    EXPECT_EQ(rig.state.printChannels[2], 6);
    EXPECT_EQ(rig.state.printChannels[20], 7) << "entries past the channel count keep their values";
    EXPECT_EQ(rig.wizards, 0);
}

TEST(PrintImageDialog, NothingCheckedStaysAndSelectAllAlternates)
{
    PrintRig rig;
    clsPrintImageDlg dialog(rig.Context());
    dialog.show();
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rig.prompter.MessageTexts(), (std::vector<std::string>{"Select any camera to Print."}));

    dialog.SelectAllButton()->click();
    EXPECT_EQ(dialog.SelectAllButton()->text(), "Deselect All");
    // Select All passes over the disabled boxes: channels 0 to 8 without 4 get checked, eight in
    // all, while 9 is left out although it is open.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(dialog.Camera(c)->isChecked(), c < 9 && c != 4) << c;
    dialog.SelectAllButton()->click();
    EXPECT_EQ(dialog.SelectAllButton()->text(), "Select All");
    for (int c = 0; c < 16; ++c)
        EXPECT_FALSE(dialog.Camera(c)->isChecked()) << c;
}

TEST(PrintImageDialog, WithoutADefaultPrinterStartsTheAddPrinterProgram)
{
    PrintRig rig;
    rig.printer = false;
    clsPrintImageDlg dialog(rig.Context());
    // A camera is chosen first, so the count of 0 below comes from the missing printer and not
    // from an empty choice.
    dialog.Camera(1)->click();
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rig.wizards, 1);
    EXPECT_EQ(rig.state.nPrintCount, 0) << "nothing is printed";
}

} // namespace
} // namespace qarn::exporting
