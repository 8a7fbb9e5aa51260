/*
 * Checks which months and days are offered from the day folders on the drives, and how a choice in
 * one list flows into the next. Real folders under a temporary root stand in for the drives, so
 * the scan runs on an actual file system. Choosing a year fills the months, takes the first one,
 * fills its days and takes the first of those. Choosing an hour turns the stored choice into a
 * request to go there.
 */
#include "Viewer/shell/commands/DateListScan.h"
#include "TransportRig.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace qarn::commands {
namespace {

namespace fs = std::filesystem;

// Fixed drives C and E, a CD-ROM drive D, each with day folders.
struct DateListFixture : ::testing::Test {
    // The process id and the test's name keep the roots of tests that run at the same time apart.
    // The folders exist before the volumes are set up on them.
    DateListFixture()
    {
        root = fs::temp_directory_path() / ("qarn_lists_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* folder : {"C/QarnTech/Qarn/20240105", "C/QarnTech/Qarn/20240311", "C/QarnTech/Qarn/20240312",
                 "D/QarnTech/Qarn/20240722", "E/QarnTech/Qarn/20240930", "E/Backup"}) {
            fs::create_directories(root / folder);
        }
        // Were this name taken for a day, June would turn up between March and September in the
        // expected months.
        std::ofstream(root / "C/QarnTech/Qarn/20240601.qsf") << "a file, not a day folder";
        platform::VolumeOptions options;
        options.home = root;
        options.useEnvironment = false;
        options.discover = false;
        // Only D carries the extra ",5", and D is the drive that the CD search finds.
        options.drivesOverride = "C=" + (root / "C").string() + ";D=" + (root / "D").string() + ",5;E=" +
            (root / "E").string();
        volumes.emplace(options);
    }
    ~DateListFixture() override { fs::remove_all(root); }

    fs::path root;
    std::optional<platform::Volumes> volumes;
};

TEST_F(DateListFixture, MonthsAndDaysPerDriveMode)
{
    struct Case {
        DriveMode mode;
        std::vector<int> months;
        std::vector<int> daysOfFirstMonth;
    };
    const Case cases[] = {
        {{false, false, ""}, {1, 3, 9}, {5}},
        {{true, false, ""}, {7}, {22}}, // CD search: CD and DVD drives only
        {{false, true, "e:\\Backup"}, {9}, {30}}, // beside a backup copy: its drive only
        {{true, true, "D:\\"}, {7}, {22}},
    };
    for (const Case& c : cases) {
        const auto what = ::testing::Message() << c.mode.searchAllDrives << c.mode.runFromBackup << c.mode.currentDir;
        const std::vector<int> months = MonthsWithRecordings(*volumes, c.mode, 2024);
        EXPECT_EQ(months, c.months) << what;
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(months.empty()) << what;
        EXPECT_EQ(DaysWithRecordings(*volumes, c.mode, 2024, months.front()), c.daysOfFirstMonth) << what;
    }
    EXPECT_EQ(DaysWithRecordings(*volumes, {}, 2024, 3), (std::vector<int>{11, 12}));
    EXPECT_TRUE(MonthsWithRecordings(*volumes, {}, 2023).empty());
}

// Keeps every list it is given, so that a test can tell a list shown again from one left as it
// was.
struct FakeListView : IDateListView {
    void ShowMonths(const std::vector<int>& values) override { months.push_back(values); }
    void ShowDays(const std::vector<int>& values) override { days.push_back(values); }
    void GoToDateTime(const view::GoToRequest& request) override { goTos.push_back(request); }

    std::vector<std::vector<int>> months;
    std::vector<std::vector<int>> days;
    std::vector<view::GoToRequest> goTos;
};

TEST_F(DateListFixture, ChoosingYearMonthAndHour)
{
    const DriveMode mode;
    ListChoice choice;
    FakeListView view;
    commandstest::TransportRig rig(4);
    DateListCommands lists(*volumes, mode, choice, rig.transport, view);

    // One call sets the whole chain: the months 1, 3, 9, then January's only day, 5, with the
    // choice following each step.
    lists.OnSelChangeYear(2024);
    EXPECT_EQ(view.months, (std::vector<std::vector<int>>{{1, 3, 9}}));
    EXPECT_EQ(view.days.back(), std::vector<int>{5});
    EXPECT_EQ(choice.year, 2024);
    EXPECT_EQ(choice.month, 1);
    EXPECT_EQ(choice.day, 5);

    lists.OnSelChangeMonth(3);
    EXPECT_EQ(view.days.back(), (std::vector<int>{11, 12}));
    lists.OnSelChangeDay(12);
    EXPECT_EQ(choice.day, 12);

    // The same year again keeps its months and goes back to the first.
    lists.OnSelChangeYear(2024);
    // ShowMonths was not called a second time, yet month and day are back at their first values.
    EXPECT_EQ(view.months.size(), 1u);
    EXPECT_EQ(choice.month, 1);
    EXPECT_EQ(choice.day, 5);

    // Playback has to be paused by the hour change, which then sends a single request built from
    // the stored 2024, 1, 5 and the new hour, with minutes and seconds at zero.
    rig.state.playMode = kPlayForward;
    lists.OnSelChangeHour(7);
    EXPECT_EQ(rig.state.playMode.load(), kPlayPause);
    ASSERT_EQ(view.goTos.size(), 1u);
    EXPECT_EQ(view.goTos[0].at, (view::ViewDateTime{2024, 1, 5, 7, 0, 0, 0}));

    // A year without folders leaves both lists empty.
    lists.OnSelChangeYear(2023);
    EXPECT_TRUE(view.months.back().empty());
    EXPECT_TRUE(view.days.back().empty());
    // The value -1 means that nothing is chosen; the old month and day must not survive a year
    // without recordings.
    EXPECT_EQ(choice.month, -1);
    EXPECT_EQ(choice.day, -1);
}

} // namespace
} // namespace qarn::commands
