/*
 * Checks how recorded files are catalogued by day and hour, and how a date and time, or a step
 * forwards or backwards, selects one of those hours. Recordings are written to simulated drives
 * first, CatalogueAllRoots then turns them into days, and loading and stepping choose among those
 * days, so files written after the catalogue call would not be offered. The chosen hour shows in
 * the manager's date, hour and repeated fields, and its files in the channel lists. Each hour has
 * two places in hourFiles: hour × 2 for the plain form and the next index for the repeated form,
 * so hour 9 is at 18.
 */
#include "ArchiveTestFiles.h"
#include "RecordingUi.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/FileManager.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

platform::LocalTime At(int year, int month, int day, int hour)
{
    platform::LocalTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    return time;
}

class DayCatalogueTest : public ::testing::Test {
protected:
    // Drive C: has type 3, a fixed disk, and D: type 5, a CD-ROM, as in the Windows drive types.
    // The drives and the ui are declared before the manager, so they are destroyed after it and
    // the pointer given to SetUi stays valid for the manager's whole life.
    test::TestDrives drives{{{'C', 3}, {'D', 5}}};
    test::RecordingUi ui;
    clsFileManager manager;

    void SetUp() override { manager.SetUi(&ui); }

    // Writes one recording at the full hour. The hour stands both in the header and in the file
    // name, while the repeated form is marked by the name alone.
    void Record(const std::string& day, int hour, int channel, bool repeatedForm = false, char drive = 'C')
    {
        test::RecordingHeader header;
        header.hour = hour;
        // Without a duration the header gives no end time, so the end seen after loading has to be
        // filled in by the manager.
        header.duration = 0;
        const std::string path = std::string(1, drive) + ":\\QarnTech\\Qarn\\" + day + "\\"
            + RecordingFileName(hour, 0, 0, channel, repeatedForm);
        test::WriteRecording(drives.HostOf(path), header);
    }

    // Date, hour and form of the loaded hour.
    std::string Loaded() const
    {
        // For example "20241027 1d" is the repeated form of hour 1 and "20241027 1" the plain one.
        return DayFolderName(manager.year, manager.month, manager.day) + " " + std::to_string(manager.hour)
            + (manager.repeated ? "d" : "");
    }
};

TEST_F(DayCatalogueTest, DateAndTimeSelectAnHourWithFiles)
{
    Record("20240101", 8, 0);
    Record("20240101", 9, 1);
    Record("20240105", 9, 0);
    Record("20240105", 15, 0);
    Record("20240105", 15, 3);
    manager.CatalogueAllRoots();
    ASSERT_EQ(manager.days.size(), 2u);

    // The day is settled before the hour. 3 January has no files, so the search moves on to 5
    // January and takes its first hour, 9, although 10 was asked for. On a recorded day a missing
    // hour goes to the next later one, 12 to 15, and only when there is none, as for 20, back to
    // the nearest earlier one.
    const struct {
        platform::LocalTime asked;
        const char* loaded;
    } cases[] = {
        {At(2024, 1, 3, 10), "20240105 9"},   // the next recorded day, from its first hour
        {At(2024, 1, 9, 10), "20240105 15"},  // after the last day: its last hour
        {At(2023, 12, 31, 10), "20240101 8"},
        {At(2024, 1, 5, 12), "20240105 15"},  // upwards first
        {At(2024, 1, 5, 20), "20240105 15"},  // then downwards
        {At(2024, 1, 1, 9), "20240101 9"},
    };
    for (const auto& c : cases) {
        // The result is 1 even when another hour than the one asked for was loaded, so a caller
        // has to read the manager's date and hour to learn what it got.
        EXPECT_EQ(manager.LoadHourForTime(c.asked, 0, 0), 1);
        EXPECT_EQ(Loaded(), c.loaded);
    }
    manager.LoadHourForTime(At(2024, 1, 5, 15), 0, 0);
    EXPECT_EQ(manager.Files()->channelFiles[0].size(), 1u);
    EXPECT_EQ(manager.Files()->channelFiles[3].size(), 1u);
    // The header had no duration, so the end is the end of the hour in which the file starts.
    EXPECT_EQ(manager.Files()->channelFiles[3].front().end, SlotTimeAt(15, 0, 0, 0, 0) + kHourMs) << "ends are completed";
}

TEST_F(DayCatalogueTest, NoRecordedDayAtAll)
{
    manager.CatalogueAllRoots();
    EXPECT_EQ(manager.LoadHourForTime(At(2024, 1, 5, 9), 0, 0), 0);
    EXPECT_EQ(manager.StepToAdjacentHour(1), 0);
    // With an empty catalogue a step fails silently; the message about a missing hour appears only
    // when a loaded hour has no neighbour, as the next test shows.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DayCatalogueTest, HourStepsCrossDaysAndStopWithAMessage)
{
    Record("20240101", 8, 0);
    Record("20240101", 9, 0);
    Record("20240105", 15, 0);
    manager.CatalogueAllRoots();
    manager.LoadHourForTime(At(2024, 1, 1, 9), 0, 0);
    // The step goes from one recorded hour to the next, not by the clock: from 9 on 1 January
    // straight to 15 on 5 January.
    ASSERT_EQ(manager.StepToAdjacentHour(1), 1);
    EXPECT_EQ(Loaded(), "20240105 15");
    EXPECT_EQ(manager.StepToAdjacentHour(1), 0);
    EXPECT_EQ(Loaded(), "20240105 15") << "nothing changes";
    EXPECT_EQ(ui.messages, (std::vector<int>{kNoFilesNextHourId}));
    EXPECT_EQ(ui.texts.back(), "There are no saved files in the next hour.");
    // A failed step leaves the loaded files in place as well as the date and hour, so playback can
    // go on with them.
    EXPECT_EQ(manager.Files()->channelFiles[0].size(), 1u);

    ASSERT_EQ(manager.StepToAdjacentHour(-1), 1);
    EXPECT_EQ(Loaded(), "20240101 9");
    // A direction of 0 steps backwards just like -1, here from hour 9 to hour 8.
    ASSERT_EQ(manager.StepToAdjacentHour(0), 1);
    EXPECT_EQ(Loaded(), "20240101 8");
    EXPECT_EQ(manager.StepToAdjacentHour(-1), 0);
    EXPECT_EQ(ui.messages.back(), kNoFilesPreviousHourId);
    EXPECT_EQ(ui.texts.back(), "There are no saved files in the previous hour.");
}

TEST_F(DayCatalogueTest, FallBackDayStepsThroughBothFormsOfTheRepeatedHour)
{
    Record("20241027", 0, 0);
    Record("20241027", 1, 0);
    Record("20241027", 1, 0, true);
    Record("20241027", 2, 0);
    manager.CatalogueAllRoots();
    manager.LoadHourForTime(At(2024, 10, 27, 0), 0, 0);
    std::vector<std::string> forwards;
    // The failing step at the end returns 0 and ends the loop, leaving the manager at hour 2. The
    // backward loop relies on that: its first result is the plain hour 1, not hour 2.
    while (manager.StepToAdjacentHour(1)) {
        forwards.push_back(Loaded());
    }
    EXPECT_EQ(forwards, (std::vector<std::string>{"20241027 1d", "20241027 1", "20241027 2"}));
    std::vector<std::string> backwards;
    while (manager.StepToAdjacentHour(-1)) {
        backwards.push_back(Loaded());
    }
    EXPECT_EQ(backwards, (std::vector<std::string>{"20241027 1", "20241027 1d", "20241027 0"}));

    manager.LoadHourForTime(At(2024, 10, 27, 1), 0, 0);
    EXPECT_EQ(Loaded(), "20241027 1d") << "the repeated form comes first";
    // The last argument of SlotTimeAt marks the repeated form. The header was written without that
    // mark, so it comes from the "d" in the file name.
    EXPECT_EQ(manager.Files()->channelFiles[0].front().start, SlotTimeAt(1, 0, 0, 0, 1));
}

TEST_F(DayCatalogueTest, PointOfSaleFilesAreFiledByTheirNameAndDaylightFlag)
{
    Record("20241027", 0, 0);
    const std::string folder = "C:\\QarnTech\\Qarn\\20241027\\";
    test::WriteBytes(drives.HostOf(folder + "till_001500_1.xml"),
                     test::PosXml({{"2024-10-27T00:15:00.000", 0, 0}}, "TI"));
    // The hour comes from the digits after the first underscore, 00, and the form from the
    // daylight value in the XML. With 60 instead of 0 the file goes to index 0 × 2 + 1 = 1, apart
    // from the file with the same time in its name.
    test::WriteBytes(drives.HostOf(folder + "till_001500_2.xml"),
                     test::PosXml({{"2024-10-27T00:15:00.000", 0, 60}}, "TI"));
    test::WriteBytes(drives.HostOf(folder + "till_251500_3.xml"), test::PosXml({}, "TI"));
    test::WriteBytes(drives.HostOf(folder + "till_xx1500_4.xml"), test::PosXml({}, "TI"));
    manager.CatalogueAllRoots();
    ASSERT_EQ(manager.days.size(), 1u);
    const DayRecord& record = manager.days.front();
    EXPECT_EQ(record.hourFiles[0], (std::vector<std::string>{folder + "00000000.qsf", folder + "till_001500_1.xml"}));
    EXPECT_EQ(record.hourFiles[1], (std::vector<std::string>{folder + "till_001500_2.xml"}));
    size_t filed = 0;
    for (const auto& files : record.hourFiles) {
        filed += files.size();
    }
    // The three are the recording and the first two till files; hour 25 and "xx" have no place in
    // the array.
    EXPECT_EQ(filed, 3u) << "hours above 23 and names without digits are not filed";
}

// From the program folder C:\QarnTech\Bin the copy below the base folder,
// C:\QarnTech\qarn\, is the recording root itself: its days are found twice,
// but each file is filed and listed once.
TEST(DayCatalogueFromProgramFolder, OneFolderThroughTwoRootsListsEachFileOnce)
{
    test::TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    test::RecordingHeader header;
    header.duration = 0;
    test::WriteRecording(drives.HostOf("C:\\QarnTech\\Qarn\\20240105\\09000001.qsf"), header);
    test::WriteBytes(drives.HostOf("C:\\QarnTech\\Qarn\\20240105\\till_091500_1.xml"),
                     test::PosXml({{"2024-01-05T09:15:00", 0, 0}}));
    clsFileManager manager;
    std::vector<std::string> names;
    std::vector<std::string> roots;
    manager.FindRecordingRoots(names, roots, 0, 0, 0, 0, 0);
    // The two roots differ only in upper and lower case, which Windows ignores in paths. Comparing
    // the strings exactly would take them for two folders and list the files twice.
    EXPECT_EQ(roots, (std::vector<std::string>{"C:\\QarnTech\\qarn\\", "C:\\QarnTech\\Qarn\\"}));

    manager.CatalogueAllRoots();
    ASSERT_EQ(manager.days.size(), 1u);
    EXPECT_EQ(manager.days.front().hourFiles[18].size(), 2u) << "the recording and the point-of-sale file";
    manager.LoadHourForTime(At(2024, 1, 5, 9), 0, 0);
    EXPECT_EQ(manager.Files()->channelFiles[1].size(), 1u);

    // The result 0 says that no hour index file was found; the lists are then filled by scanning
    // the day's folder.
    EXPECT_EQ(manager.LoadDay(2024, 1, 5, 0), 0);
    EXPECT_EQ(manager.Files()->channelFiles[1].size(), 1u) << "folder scan";
    // Channel 1 belongs to the recording, so the point-of-sale file gets slot 0, which no
    // recording uses.
    EXPECT_EQ(manager.Files()->channelFiles[0].size(), 1u) << "the point-of-sale slot";
    EXPECT_TRUE(manager.Files()->channelFiles[2].empty());
}

TEST_F(DayCatalogueTest, CdOnlyLoadsOnlyRecordingsOnCdRomDrives)
{
    Record("20240105", 9, 0);
    Record("20240105", 9, 1, false, 'D');
    manager.CatalogueAllRoots();
    ASSERT_EQ(manager.days.front().hourFiles[18].size(), 1u) << "CD-ROM drives are not searched for roots";
    // The last argument restricts loading to CD-ROM drives. The hour is still chosen from the
    // catalogue, but its file on C: is left out.
    manager.LoadHourForTime(At(2024, 1, 5, 9), 0, 1);
    EXPECT_TRUE(manager.Files()->channelFiles[0].empty());
    EXPECT_EQ(manager.CdOnly(), 1);
    // The restriction is set anew by each load, so passing 0 brings the file on C: back.
    manager.LoadHourForTime(At(2024, 1, 5, 9), 0, 0);
    EXPECT_EQ(manager.Files()->channelFiles[0].size(), 1u);
}

} // namespace
} // namespace qarn::playback
