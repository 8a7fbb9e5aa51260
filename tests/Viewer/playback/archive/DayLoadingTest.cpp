/*
 * Checks how one day is loaded into the channel lists, either from hour index files or, when there
 * are none, by scanning the day's folder. An index file holds start and end records with times of
 * day; each start is matched to a recording on disk, and the records after it decide where that
 * segment ends. The fixture supplies simulated drives, a clock and a ui, and Segments reduces a
 * channel list to names and times for comparison. The clock matters because a file that is still
 * open may end at the present moment.
 */
#include "ArchiveTestFiles.h"
#include "RecordingUi.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/FileManager.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

constexpr uint8_t kStart = kIndexFileStart;
constexpr uint8_t kEnd = kIndexFileEnd;

struct Segment {
    std::string name;
    uint32_t start;
    uint32_t end;
    bool operator==(const Segment&) const = default;
};

// Lets GoogleTest print a segment readably when a comparison fails. It has to stay in the same
// namespace as Segment, because that is where argument-dependent lookup searches for it.
std::ostream& operator<<(std::ostream& out, const Segment& segment)
{
    return out << segment.name << " " << segment.start << "-" << segment.end;
}

class DayLoadingTest : public ::testing::Test {
protected:
    // The program folder lies outside C:\QarnTech, so its base folder C:\Viewer is a place of its
    // own. The test of the fallback needs this to tell the two log folders apart.
    test::TestDrives drives{{{'C', 3}, {'D', 3}}, "C:\\Viewer\\Bin"};
    // By default it is 14:20 on 6 January, the day after the one most tests load, so an unclosed
    // file there ends with its hour and not at the clock's time.
    platform::FakeClock clock{platform::FakeClock::SleepMode::Advance, 1000, {2024, 1, 6, 6, 14, 20, 0, 0, false}};
    test::RecordingUi ui;
    clsFileManager manager;
    const std::string day = "C:\\QarnTech\\Qarn\\20240105\\";

    void SetUp() override
    {
        manager.SetClock(clock);
        manager.SetUi(&ui);
        manager.SetChannelCount(4);
    }

    void Record(const std::string& folder, int h, int m, int s, int channel, bool repeatedForm = false)
    {
        test::RecordingHeader header;
        header.hour = h;
        header.minute = m;
        header.second = s;
        test::WriteRecording(drives.HostOf(folder + RecordingFileName(h, m, s, channel, repeatedForm)), header);
    }

    // The folder is dropped from the path, so a test that cares about the drive or folder a
    // recording was found in must check the path itself.
    std::vector<Segment> Segments(int channel) const
    {
        std::vector<Segment> segments;
        for (const FileRecord& file : manager.Files()->channelFiles[channel]) {
            segments.push_back({SplitFolderAndName(file.path).second, file.start, file.end});
        }
        return segments;
    }
};

TEST_F(DayLoadingTest, IndexRecordsBecomeSegments)
{
    Record(day, 9, 0, 0, 1);
    Record(day, 9, 30, 0, 1);
    Record(day, 10, 0, 0, 1);
    Record(day, 10, 20, 0, 1);
    Record(day, 1, 30, 0, 1, true);
    // The name is the date followed by the channel, 01. Times are decimal HHMMSS, so 91500 is
    // 9:15:00. A start without an end record is closed by the next start: the file of 10:00 ends
    // at 10:18:59, 61 seconds before 10:20:00, while the file of 9:30 stops at 9:59:59 because the
    // next one begins in a later hour. The start at 11:00 has no recording on disk and gives no
    // segment.
    test::WriteHourIndex(drives.HostOf("C:\\QarnTech\\log\\2024010501.RSF"),
                         {{kStart, 0, 1, 90000}, {kEnd, 0, 0, 91500}, {kStart, 0, 1, 93000},
                          {kStart, 0, 1, 100000}, {kStart, 0, 1, 102000}, {kEnd, 0, 0, 104000},
                          {kStart, 0, 1, 110000}, {kEnd, 0, 0, 111000},          // recording missing
                          {kStart, 0, 1, 250000}, {kEnd, 0, 0, -5},              // no time of day
                          {kStart | kIndexRepeatedHour, 0, 1, 13000}});          // unclosed, another day
    ASSERT_EQ(manager.LoadDay(2024, 1, 5, 0), 1);
    EXPECT_EQ(manager.Files()->indexPaths[1], "C:\\QarnTech\\log\\2024010501.RSF");
    // The segments stand in the order of the index records, not of their times: the repeated 1:30
    // comes last although its number is the smallest. That number, 31,800,000, fits 20,000,000 for
    // hour 1, 10,000,000 for the repeated form and 1,800,000 milliseconds for thirty minutes.
    EXPECT_EQ(Segments(1), (std::vector<Segment>{
                               {"09000001.qsf", SlotTimeAt(9, 0, 0, 0, 0), SlotTimeAt(9, 15, 0, 0, 0)},
                               {"09300001.qsf", SlotTimeAt(9, 30, 0, 0, 0), SlotTimeAt(9, 59, 59, 0, 0)},
                               {"10000001.qsf", SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 18, 59, 0, 0)},
                               {"10200001.qsf", SlotTimeAt(10, 20, 0, 0, 0), SlotTimeAt(10, 40, 0, 0, 0)},
                               {"01300001d.qsf", 31'800'000u, SlotTimeAt(1, 0, 0, 0, 1) + kHourMs},
                           }));
    EXPECT_EQ(ui.shown, 1);
    EXPECT_EQ(ui.hidden, 1);
    // Progress moves once for each of the four channels, by 100 / 4 = 25, including the channels
    // without an index file.
    EXPECT_EQ(ui.progress, (std::vector<int>{25, 50, 75, 100}));
}

// A file without an end record is still being written only in the current
// hour of today; on any other day it ends with its hour.
TEST_F(DayLoadingTest, UnclosedLastFileEndsNowOnlyInTheCurrentHourOfToday)
{
    Record(day, 9, 30, 0, 0);
    test::WriteHourIndex(drives.HostOf("C:\\QarnTech\\log\\2024010500.RSF"), {{kStart, 0, 1, 93000}});
    // Only the first case matches in both day and hour, so its file ends at the clock's 9:45:10.
    // The second has the right day but hour 14, the third the right hour but the next day, and
    // both end with hour 9.
    const struct {
        platform::LocalTime now;
        uint32_t end;
    } cases[] = {
        {{2024, 1, 5, 5, 9, 45, 10, 0, false}, SlotTimeAt(9, 45, 10, 0, 0)},
        {{2024, 1, 5, 5, 14, 20, 0, 0, false}, SlotTimeAt(9, 0, 0, 0, 0) + kHourMs},
        {{2024, 1, 6, 6, 9, 45, 0, 0, false}, SlotTimeAt(9, 0, 0, 0, 0) + kHourMs},
        {{2024, 1, 6, 6, 14, 20, 0, 0, false}, SlotTimeAt(9, 0, 0, 0, 0) + kHourMs},
    };
    for (const auto& c : cases) {
        clock.SetLocalTime(c.now);
        manager.LoadDay(2024, 1, 5, 0);
        ASSERT_EQ(manager.Files()->channelFiles[0].size(), 1u);
        EXPECT_EQ(manager.Files()->channelFiles[0].front().end, c.end) << c.now.day << " " << c.now.hour;
    }
}

TEST_F(DayLoadingTest, ShortRecordFileAndSegmentsBesideTheIndexFile)
{
    // The index and the recordings lie on D:, but only C: is allowed: the
    // recording is found below the index file's own drive.
    Record("D:\\QarnTech\\Qarn\\20240105\\", 9, 0, 0, 2);
    std::string bytes = EncodeHourIndex({{kStart, 0, 1, 90000}, {kEnd, 0, 0, 91000}});
    // Four bytes after the last whole record act as a record cut short. The reader must drop them
    // and keep the records before them.
    bytes += std::string(4, '\x01');
    test::WriteBytes(drives.HostOf("D:\\QarnTech\\log\\2024010502.RSF"), bytes);
    manager.restrictDrives = 1;
    manager.driveList = "c:";
    // The index records hold times only. The date is needed to find the day's folder, and since
    // ReadHourIndex is called here without LoadDay, it has to be set by hand.
    manager.year = 2024;
    manager.month = 1;
    manager.day = 5;
    manager.ReadHourIndex("D:\\QarnTech\\log\\2024010502.RSF", 2);
    EXPECT_EQ(Segments(2), (std::vector<Segment>{{"09000002.qsf", SlotTimeAt(9, 0, 0, 0, 0),
                                                  SlotTimeAt(9, 10, 0, 0, 0)}}));
    // The drive letter comes back in lower case while the rest keeps its spelling, so paths from
    // here should be compared without regard to case.
    EXPECT_EQ(manager.Files()->channelFiles[2].front().path, "d:\\QarnTech\\Qarn\\20240105\\09000002.qsf");
}

TEST_F(DayLoadingTest, IndexFilesOnADriveStopTheFallbackBelowTheBaseFolder)
{
    Record(day, 9, 0, 0, 1);
    Record(day, 9, 0, 0, 2);
    test::WriteHourIndex(drives.HostOf("D:\\QarnTech\\log\\2024010501.RSF"), {{kStart, 0, 1, 90000}});
    test::WriteHourIndex(drives.HostOf("C:\\Viewer\\log\\2024010502.RSF"), {{kStart, 0, 1, 90000}});
    test::WriteDayLog(drives.HostOf("D:\\QarnTech\\log\\20240105.LOG"), {}, "");
    ASSERT_EQ(manager.LoadDay(2024, 1, 5, 0), 1);
    EXPECT_EQ(manager.Files()->indexPaths[1], "D:\\QarnTech\\log\\2024010501.RSF");
    // One index file on any drive, here for channel 1, rules out the log folder below the base
    // folder for the whole day, even for channel 2, which has its index only there.
    EXPECT_EQ(manager.Files()->indexPaths[2], "");
    EXPECT_EQ(manager.Files()->logPath, "D:\\QarnTech\\log\\20240105.LOG");

    // The day log stays on D:, yet the next load falls back to C:\Viewer\log: only index files
    // hold the fallback off. The path kept for channel 1 must also be emptied by the reload.
    std::filesystem::remove(drives.HostOf("D:\\QarnTech\\log\\2024010501.RSF"));
    ASSERT_EQ(manager.LoadDay(2024, 1, 5, 0), 1);
    EXPECT_EQ(manager.Files()->indexPaths[1], "");
    EXPECT_EQ(manager.Files()->indexPaths[2], "C:\\Viewer\\log\\2024010502.RSF");
    EXPECT_EQ(manager.Files()->channelFiles[2].size(), 1u);
}

TEST_F(DayLoadingTest, FolderScanGivesPointOfSaleFilesSlotsOfTheirOwn)
{
    Record(day, 9, 0, 0, 0);
    Record(day, 10, 0, 0, 1);
    test::WriteBytes(drives.HostOf(day + "till_091500_1.xml"),
                     test::PosXml({{"2024-01-05T09:15:00.250", 0, 0}, {"2024-01-05T09:40:10.5", 0, 0}}));
    // The entry's time is shifted by both minute values: 10:15 - 300 minutes + 60 minutes = 6:15.
    // The daylight value of 60 also marks it as the repeated form.
    test::WriteBytes(drives.HostOf(day + "till_101500_2.xml"), test::PosXml({{"2024-01-05T10:15:00", -300, 60}}));
    test::WriteBytes(drives.HostOf(day + "till_081500_1.xml"), test::PosXml({{"2024-01-05T08:15:00", 0, 0}}));
    test::WriteBytes(drives.HostOf(day + "till_071500_3.xml"), "<not xml");
    // The return value reports index files, not success: the lists are filled although it is 0.
    EXPECT_EQ(manager.LoadDay(2024, 1, 5, 0), 0) << "no index file anywhere";
    EXPECT_EQ(Segments(0).size(), 1u);
    EXPECT_EQ(Segments(1).size(), 1u);
    // Recordings hold channels 0 and 1, so the tills follow from slot 2. Files whose names end in
    // the same number share a slot, ordered by time, and each runs from its first entry to its
    // last; with a single entry, start and end are equal.
    EXPECT_EQ(Segments(2), (std::vector<Segment>{
                               {"till_081500_1.xml", SlotTimeAt(8, 15, 0, 0, 0), SlotTimeAt(8, 15, 0, 0, 0)},
                               {"till_091500_1.xml", SlotTimeAt(9, 15, 0, 250, 0), SlotTimeAt(9, 40, 10, 5, 0)},
                           }));
    EXPECT_EQ(Segments(3), (std::vector<Segment>{{"till_101500_2.xml", SlotTimeAt(6, 15, 0, 0, 1),
                                                  SlotTimeAt(6, 15, 0, 0, 1)}}));
    EXPECT_TRUE(manager.Files()->channelFiles[4].empty()) << "a file that does not parse is left out";
}

TEST_F(DayLoadingTest, AnUnrecordedDayMovesToTheNearestRecordedOne)
{
    Record("C:\\QarnTech\\Qarn\\20240110\\", 9, 0, 0, 0);
    // The move depends on the catalogue: LoadDay can only go to a day already found here. It also
    // changes the manager's own date, so callers must not assume that the date they passed is the
    // loaded one.
    manager.CatalogueAllRoots();
    manager.LoadDay(2024, 1, 7, 0);
    EXPECT_EQ(DayFolderName(manager.year, manager.month, manager.day), "20240110");
    EXPECT_EQ(Segments(0).size(), 1u);
}

} // namespace
} // namespace qarn::playback
