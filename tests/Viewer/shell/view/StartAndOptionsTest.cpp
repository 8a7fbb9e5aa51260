/*
 * Tests the decisions the viewer takes at start and in its option sheet. DecideDriveSearch works
 * out from the program folder whether all drives are searched, and StartGate holds back outside
 * messages until the sites are ready. The option sheet part covers the tabs, the volume slider and
 * the CD search box, whose click handler reaches settings and drives through CdSearchServices.
 * That handler runs first over a scripted service and then over the real store with its ini file.
 */
#include "Viewer/shell/view/CdSearchStore.h"
#include "Viewer/shell/view/DriveSearch.h"
#include "Viewer/shell/view/OptionSheet.h"
#include "Viewer/shell/view/StartGate.h"

#include "Platform/Profile.h"
#include "Platform/Volumes.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

using Writes = std::vector<std::string>;

// The writes are listed in order and the last one stands. A run from the backup folder adds 0, and
// a run from the USB drive adds a final 1, so E:\\QarnBackup gives 1, 0, 1. The USB letter is
// accepted with or without its colon. From a CD-ROM nothing is decided and nothing is written.
TEST(DriveSearch, DecidedFromTheFolderTheViewerRunsIn)
{
    const struct {
        const char* dir;
        bool onCdRom;
        const char* backup;
        const char* usb;
        bool decided;
        bool searchAll;
        bool fromBackup;
        Writes writes;
    } cases[] = {
        {"C:\\QarnTech\\Bin", false, "", "", true, false, false, {"1"}},
        {"E:\\QarnBackup\\Viewer", false, "QarnBackup", "E", true, true, true, {"1", "0", "1"}},
        {"C:\\QarnBackup\\Viewer", false, "QarnBackup", "E", true, false, true, {"1", "0", "0"}},
        {"E:\\Viewer", false, "QarnBackup", "E:", true, true, false, {"1", "1"}},
        // The USB letter occurs in the path, but the drive is another one.
        {"C:\\EXPORT\\E", false, "", "E", true, false, false, {"1"}},
        {"C:\\Backup\\E\\QarnBackup", false, "QarnBackup", "E", true, false, true, {"1", "0", "0"}},
        {"F:\\Viewer", true, "QarnBackup", "E", false, false, false, {}},
    };
    for (const auto& c : cases) {
        const DriveSearch search = DecideDriveSearch({c.dir, c.onCdRom, c.backup, c.usb});
        EXPECT_EQ(search.decided, c.decided) << c.dir;
        EXPECT_EQ(search.searchAllDrives, c.searchAll) << c.dir;
        EXPECT_EQ(search.runFromBackup, c.fromBackup) << c.dir;
        EXPECT_EQ(search.cdSearchWrites, c.writes) << c.dir;
    }
}

// Held messages run inside MarkReady in the order they came. One delivered while they run goes to
// the back of the queue, so 4 comes after 3 although 2 sent it. Once the gate is ready, a message
// runs at once.
TEST(StartGate, OutsideMessagesWaitForTheSites)
{
    StartGate gate;
    std::vector<int> ran;
    EXPECT_FALSE(gate.AcceptsUserInput());
    gate.Deliver([&] { ran.push_back(1); });
    gate.Deliver([&] {
        ran.push_back(2);
        gate.Deliver([&] { ran.push_back(4); }); // arrives while the held ones run
    });
    gate.Deliver([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty());
    gate.MarkReady();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(gate.AcceptsUserInput());
    gate.Deliver([&] { ran.push_back(5); });
    EXPECT_EQ(ran.back(), 5);
}

// The form version has the password page in front, so it has four tabs where the skin version has
// three and starts with the printer page.
TEST(OptionSheet, TabsAndVolume)
{
    const auto skinTabs = OptionTabsOf(true);
    ASSERT_EQ(skinTabs.size(), 3u);
    EXPECT_EQ(skinTabs[0].page, OptionPage::AddPrinter);
    const auto formTabs = OptionTabsOf(false);
    ASSERT_EQ(formTabs.size(), 4u);
    EXPECT_EQ(formTabs[0].page, OptionPage::SetupPassword);
    EXPECT_EQ(formTabs[0].stringId, 63131);
    EXPECT_EQ(formTabs[3].page, OptionPage::VolumeControl);

    // Only the end of a drag yields a volume; positions during the drag and other codes give none.
    // The position is passed on unchanged, even -1.
    const struct {
        int code;
        int position;
        std::optional<int> volume;
    } cases[] = {{kSliderTracking, 4000, std::nullopt}, {kSliderEndTracking, 4000, 4000}, {kSliderEndTracking, -1, -1},
        {0, 100, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeFromSlider(c.code, c.position), c.volume) << c.code;
    }
}

// Answers the media question from a preset flag and records the writes, the drives asked about and
// the refusals.
struct ScriptedCdSearch : CdSearchServices {
    void WriteCdSearch(const std::string& value) override { writes.push_back(value); }
    std::string CdDriveLetters() override { return "f"; }
    bool MediaReady(const std::string& drives) override
    {
        asked = drives;
        return media;
    }
    void Refuse(const std::string& text) override { refusals.push_back(text); }
    Writes writes;
    std::string asked;
    bool media = false;
    std::vector<std::string> refusals;
};

// Ticking writes 1 first and takes it back with 0 when no disc is ready; clearing the box writes
// 0. When run from USB the click is refused before anything is written, and the empty searchAll
// tells the caller to leave its setting as it is.
TEST(OptionSheet, CdSearch)
{
    const struct {
        bool ticked;
        bool fromUsb;
        bool media;
        bool checked;
        std::optional<bool> searchAll;
        Writes writes;
        bool refused;
    } cases[] = {
        {true, false, false, false, false, {"1", "0"}, false}, {true, false, true, true, true, {"1"}, false},
        {false, false, true, false, false, {"0"}, false}, {true, true, true, false, std::nullopt, {}, true},
    };
    for (const auto& c : cases) {
        ScriptedCdSearch services;
        services.media = c.media;
        const CdSearchState state = OnCdSearchClicked(c.ticked, c.fromUsb, services);
        const auto row = ::testing::Message() << "ticked " << c.ticked << " usb " << c.fromUsb << " media " << c.media;
        EXPECT_EQ(state.checked, c.checked) << row;
        EXPECT_EQ(state.searchAllDrives, c.searchAll) << row;
        EXPECT_EQ(services.writes, c.writes) << row;
        EXPECT_EQ(services.refusals.size(), c.refused ? 1u : 0u) << row;
        if (c.ticked && !c.fromUsb) {
            EXPECT_EQ(services.asked, "f") << row;
        }
    }
}

// Only the final value can be seen in the ini file: 0, as no disc is ready. A missing disc clears
// the box without a refusal text. The ini path does not follow the C:\\Viewer folder given to the
// store.
TEST(OptionSheet, CdSearchWithoutADiscWritesOneThenZero)
{
    auto& volumes = qarn::platform::Volumes::Instance();
    std::vector<std::string> refusals;
    CdSearchStore store(volumes, "C:\\Viewer", [&](const std::string& text) { refusals.push_back(text); });
    EXPECT_EQ(store.IniPath(), "C:\\QarnTech\\Bin\\viewer.ini");
    const CdSearchState state = OnCdSearchClicked(true, false, store);
    EXPECT_FALSE(state.checked);
    EXPECT_EQ(state.searchAllDrives, false);
    const auto ini = volumes.ResolvePath(store.IniPath());
    ASSERT_TRUE(ini);
    EXPECT_EQ(qarn::platform::profile::Read(*ini, "QarnViewer", "CDSearch"), "0");
    EXPECT_TRUE(refusals.empty());
}

} // namespace
} // namespace qarn::view
