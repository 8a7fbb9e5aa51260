// The "Copy Video" page on its own, offscreen: cameras past the channel
// count are hidden, those the view shows ticked, ADD's refusals, Start Backup without periods,
// "Network..." cancelled falls back to the first location and a chosen
// folder is added and selected, and formatting stays off without a burner;
// with the burner library's stand-in a format shows the burner's progress
// and a failing one its text; with formatting locked and no disc the page
// asks for one.

#include "Platform/Modules.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/BurnResultText.h"
#include "Viewer/export/qt/OwnFormatPage.h"
#include "ArchiveTestFiles.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestEnvironment.h"
#include "ViewSample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace qarn::exportqt {
namespace {

using qarn::playback::test::TestDrives;

class SixteenChannels : public exporting::ISaveChannels {
public:
    int ChannelCount() const override { return 16; }
    int SelectedChannel() const override { return 1; }
    // The view shows cameras 2 and 5.
    bool IsOpen(int channel) const override { return channel == 1 || channel == 4; }
    SlotTime DisplayTime(int) const override
    {
        SlotTime t = 0;
        ComposeTimeMs(10, 30, 0, 0, 0, t);
        return t;
    }
    std::vector<exporting::RecordingFile> Files(int) const override
    {
        return {{"C:\\QarnTech\\Qarn\\20240105\\10000000.qsf", 0, 0}};
    }
    ImageAdjustParams Adjust(int) const override { return {}; }
};

TEST(OwnFormatPage, CamerasRefusalsAndLocations)
{
    TestDrives drives({{'C', 3}, {'E', 2}});
    std::filesystem::create_directories(drives.Host('C') / "Backup");
    SixteenChannels channels;
    test::ScriptedPrompter prompter;
    CNorvatFileFormat page(channels, prompter, nullptr);
    page.show();

    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(page.Camera(i).isVisible(), i < 16) << i;
        EXPECT_EQ(page.Camera(i).isChecked(), i == 1 || i == 4) << i << ": ticked when the view shows it";
    }
    // The view shows 01/05/2024 10:30, another day than today.
    EXPECT_EQ(page.StartDate().date(), QDate(2024, 1, 5));
    EXPECT_EQ(page.StartTime().time(), QTime(10, 30));
    EXPECT_EQ(page.EndTime().time(), QTime(11, 0));
    EXPECT_FALSE(page.FormatButton().isEnabled());
    EXPECT_FALSE(page.StartButton().isEnabled());

    page.Camera(1).setChecked(false);
    page.Camera(4).setChecked(false);
    page.AddButton().click(); // no camera checked
    page.Camera(0).setChecked(true);
    page.EndTime().setTime(page.StartTime().time());
    page.AddButton().click(); // no duration
    page.StartButton().setEnabled(true);
    page.StartButton().click(); // no periods
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Please select any camera.", "Please give the proper duration to take backup",
                                        "Please select data to be backed up"}));
    // No recording of camera 1 in the span: the estimate (on the page's
    // worker, under the please-wait window) says so and takes the entry out.
    page.EndTime().setTime(QTime(11, 0));
    page.AddButton().click();
    EXPECT_NE(page.Processing(), nullptr);
    EXPECT_TRUE(test::RunUntil([&] { return !page.Busy(); }, 60000));
    EXPECT_EQ(page.Processing(), nullptr);
    EXPECT_EQ(prompter.MessageTexts().back(), "There is no data to save in the selected time frame for the Camera 1.");
    EXPECT_FALSE(page.Camera(0).isChecked());
    EXPECT_EQ(page.Periods().count(), 0);
    EXPECT_EQ(page.RequiredText(), "0");

    // Locations: the removable E:, then "Network...".
    QComboBox& locations = page.Locations();
    ASSERT_EQ(locations.count(), 2);
    EXPECT_EQ(locations.itemText(0), "E:\\");
    EXPECT_EQ(locations.itemText(1), "Network...");
    prompter.AnswerFolders({std::nullopt, std::string("C:\\Backup")});
    locations.setCurrentIndex(1);
    emit locations.activated(1);
    EXPECT_EQ(locations.currentIndex(), 0) << "cancelled: the first line";
    locations.setCurrentIndex(1);
    emit locations.activated(1);
    EXPECT_EQ(locations.currentText(), "C:\\Backup\\");
    EXPECT_EQ(locations.itemText(locations.count() - 1), "Network...");
    ASSERT_EQ(prompter.FolderRequests().size(), 2u);
    EXPECT_EQ(prompter.FolderRequests()[0].caption, "CD Backup");
    EXPECT_NE(page.AvailableText(), "0");
    EXPECT_TRUE(test::SaveScreenshot(page, "copy-video-page"));

    // A device that goes shows no room and no formatting; one that comes
    // reads the room again.
    page.OnDeviceChange(0x8004);
    EXPECT_EQ(page.AvailableText(), "0");
    EXPECT_FALSE(page.FormatButton().isEnabled());
    page.OnDeviceChange(0x8000);
    EXPECT_NE(page.AvailableText(), "0");
    EXPECT_FALSE(page.FormatButton().isEnabled()) << "a folder is no disc";
}

bool Shown(const test::ScriptedPrompter& prompter, const std::string& text)
{
    const std::vector<std::string> texts = prompter.MessageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(OwnFormatPage, FormatShowsTheBurnersProgressAndWhyItFailed)
{
    TestDrives drives({{'C', 3}, {'F', 5}});
    platform::AddInstallFolder(test::BinFolder());
    const std::filesystem::path script = test::MakeTempFolder("owncopy-format") / "burn.script";
    setenv("QARN_FAKE_BURN", script.c_str(), 1);
    struct Case {
        const char* format;        // the stand-in's answer to FormatDISC
        burn::BurnResult expected; // what the format ends with
    };
    // "hold" runs until the burner is told to stop, which ends it aborted.
    for (const Case& c : {Case{"hold", burn::kBurnAborted}, Case{"fail C0000031", 0xC0000031u}}) {
        SCOPED_TRACE(c.format);
        const std::filesystem::path log = script.parent_path() / "burn.log";
        std::filesystem::remove(log);
        test::WriteFile(script, std::string("burners=F:\\\nmedia=700000\nformat=") + c.format +
                                    "\npercent=40\nlog=" + log.string() + "\n");
        exporting::CBurnEngineDll dll;
        test::ScriptedPrompter prompter;
        dll.Load(platform::Module::Load("FakeNorvatBurn.dll"), prompter);
        SixteenChannels channels;
        CNorvatFileFormat page(channels, prompter, nullptr, &dll);
        page.show();
        ASSERT_EQ(page.Locations().itemText(0), "F:\\");
        EXPECT_EQ(page.AvailableText(), "683") << "the burner's disc, 700000 KB";
        ASSERT_TRUE(page.FormatButton().isEnabled());
        auto* bar = page.findChild<QProgressBar*>("1401");
        auto* percent = page.findChild<QLabel*>("1408");
        ASSERT_TRUE(bar && percent);

        page.FormatButton().click();
        EXPECT_TRUE(page.Busy());
        EXPECT_FALSE(page.FormatButton().isEnabled());
        EXPECT_FALSE(page.StartButton().isEnabled());
        if (std::string(c.format) == "hold") {
            // The bar follows the burner's format status while it holds.
            EXPECT_TRUE(test::RunUntil([&] { return bar->value() == 40; }, 60000));
            EXPECT_EQ(percent->text(), "40");
            EXPECT_TRUE(test::SaveScreenshot(page, "copy-video-formatting"));
            // Stopped once the format is under way (it logs its start).
            ASSERT_TRUE(test::RunUntil([&] { return test::ReadFile(log).find("FormatDISC") != std::string::npos; }, 60000));
            dll.AbortBurnProcess(0);
        }
        EXPECT_TRUE(test::RunUntil([&] { return !page.Busy(); }, 60000));
        EXPECT_TRUE(Shown(prompter, exporting::BurnResultText(c.expected))) << testing::PrintToString(prompter.MessageTexts());
        EXPECT_FALSE(Shown(prompter, "Format Completed"));
        EXPECT_FALSE(Shown(prompter, "Copying completed."));
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(page.FormatButton().isEnabled()) << "formatting can be tried again";
    }
    unsetenv("QARN_FAKE_BURN");
}

TEST(OwnFormatPage, LockedFormattingAsksForADisc)
{
    TestDrives drives({{'C', 3}, {'E', 2}});
    SixteenChannels channels;
    test::ScriptedPrompter prompter;
    CNorvatFileFormat page(channels, prompter, nullptr, nullptr, true);
    page.show();
    EXPECT_TRUE(test::RunUntil([&] { return Shown(prompter, "Please Insert CD"); }, 60000));
    EXPECT_FALSE(page.FormatButton().isEnabled());
}

} // namespace
} // namespace qarn::exportqt
