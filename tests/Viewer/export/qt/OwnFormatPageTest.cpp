// The "Copy Video" page on its own, offscreen: cameras past the channel
// count are hidden, ADD's refusals, Start Backup without periods,
// "Network..." cancelled falls back to the first location and a chosen
// folder is added and selected, and formatting stays off without a burner.

#include "Platform/Volumes.h"
#include "Viewer/export/qt/OwnFormatPage.h"
#include "ArchiveTestFiles.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace qarn::exportqt {
namespace {

using qarn::playback::test::TestDrives;

class SixteenChannels : public exporting::ISaveChannels {
public:
    int ChannelCount() const override { return 16; }
    int SelectedChannel() const override { return 0; }
    bool IsOpen(int) const override { return true; }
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

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(page.Camera(i).isVisible(), i < 16) << i;
    // The view shows 01/05/2024 10:30, another day than today.
    EXPECT_EQ(page.StartDate().date(), QDate(2024, 1, 5));
    EXPECT_EQ(page.StartTime().time(), QTime(10, 30));
    EXPECT_EQ(page.EndTime().time(), QTime(11, 0));
    EXPECT_FALSE(page.FormatButton().isEnabled());
    EXPECT_FALSE(page.StartButton().isEnabled());

    page.AddButton().click(); // no camera checked
    page.Camera(0).setChecked(true);
    page.EndTime().setTime(page.StartTime().time());
    page.AddButton().click(); // no duration
    page.StartButton().setEnabled(true);
    page.StartButton().click(); // no periods
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Please select any camera.", "Please give the proper duration to take backup",
                                        "Please select data to be backed up"}));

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

} // namespace
} // namespace qarn::exportqt
