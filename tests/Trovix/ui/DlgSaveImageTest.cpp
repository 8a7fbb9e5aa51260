// The save-image dialog: the path it gives for what the operator did.

#include "Trovix/ui/DlgSaveImage.h"

#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace qarn::trovix;

// Has no extension; the dialog adds it from the chosen format.
constexpr const char* kName = "20240105-093000.250-01";

TEST(TrovixSaveImage, PathsForWhatWasDone)
{
    struct Case {
        const char* name;
        std::optional<std::string> folder; // browsed to, when set
        const char* typed; // replaces the edit's text, when set
        // Clicks JPG and then BMP, so that the second choice has to undo the first.
        bool jpgThenBmp;
        bool jpg;
        const char* path;
    };
    // The extension is appended to whatever the edit holds and never replaces one: a typed
    // C:\x.bmp becomes C:\x.bmp.BMP, and an empty edit gives the bare .JPG. A browsed folder gets
    // a backslash before the name, but a drive's root, which ends in one, gets no second.
    const Case cases[] = {
        { "save at once", std::nullopt, nullptr, false, false, "C:\\20240105-093000.250-01.BMP" },
        { "JPG", std::nullopt, nullptr, false, true, "C:\\20240105-093000.250-01.JPG" },
        { "JPG then BMP again", std::nullopt, nullptr, true, false, "C:\\20240105-093000.250-01.BMP" },
        { "browsed to a drive's root", "C:\\", nullptr, false, false, "C:\\20240105-093000.250-01.BMP" },
        { "browsed to a folder", "C:\\Shots", nullptr, false, false, "C:\\Shots\\20240105-093000.250-01.BMP" },
        { "a typed name ending in .bmp", std::nullopt, "C:\\x.bmp", false, false, "C:\\x.bmp.BMP" },
        { "an empty edit", std::nullopt, "", false, true, ".JPG" },
    };
    for (const Case& c : cases) {
        qarn::test::ScriptedPrompter prompter;
        DlgSaveImage dialog(nullptr, prompter, qarn::platform::Volumes::Instance(), kName);
        EXPECT_EQ(dialog.PathEdit()->text().toStdString(), std::string("C:\\") + kName);
        EXPECT_TRUE(dialog.BmpButton()->isChecked());
        if (c.folder) {
            // The answer has to be queued before the click, because the folder is asked for while
            // the click is handled.
            prompter.AnswerFolders({ c.folder });
            dialog.BrowseButton()->click();
        }
        // Typing comes after browsing and replaces the whole text, folder included.
        if (c.typed)
            dialog.PathEdit()->setText(c.typed);
        if (c.jpgThenBmp) {
            dialog.JpgButton()->click();
            dialog.BmpButton()->click();
        }
        if (c.jpg)
            dialog.JpgButton()->click();
        // Needed before the click: click() on a disabled button does nothing. It also shows that
        // an empty edit leaves OK enabled.
        ASSERT_TRUE(dialog.OkButton()->isEnabled()) << c.name;
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(dialog.Path(), c.path) << c.name;
        EXPECT_EQ(dialog.Extension(), c.jpg ? "JPG" : "BMP") << c.name;
    }
}

TEST(TrovixSaveImage, CancelledBrowseChangesNothing)
{
    qarn::test::ScriptedPrompter prompter;
    DlgSaveImage dialog(nullptr, prompter, qarn::platform::Volumes::Instance(), kName);
    // Differs from the text the dialog opens with, so a reset to the default would show up as well
    // as a changed folder.
    dialog.PathEdit()->setText("D:\\typed");
    // An empty optional stands for the operator cancelling the folder choice.
    prompter.AnswerFolders({ std::nullopt });
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.PathEdit()->text(), "D:\\typed");
    // Asserted first because the lines below index into the requests.
    ASSERT_EQ(prompter.FolderRequests().size(), 1u);
    EXPECT_EQ(prompter.FolderRequests()[0].caption, "Please select the path to save image");
    EXPECT_EQ(prompter.FolderRequests()[0].prompt, "Select a folder to save");
}

} // namespace
