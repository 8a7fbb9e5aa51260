/*
 * Feeds the time line from its three sources, an hour index file, a ready file list and the day's
 * text log, and checks the segments, sensor marks and slot flags that result. Slots are numbered
 * hour * 2, plus 1 for the repeated form of an hour, so 09:00 is slot 18 and the repeated 01:00 is
 * slot 3. For index tests the recordings have to be on the drive before the load, because a start
 * record without its file adds no segment. The clock is set before loading, since it decides the
 * end of a segment that was never closed.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/archive/TimeLineColours.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

constexpr uint8_t kStart = kIndexFileStart;
constexpr uint8_t kEnd = kIndexFileEnd;
constexpr uint8_t kEvent = kIndexEvent;

// A segment as the tests compare it, with the kind as a plain number: 0 is motion, 1 protected and
// 2 normal.
struct Shown {
    uint32_t start;
    uint32_t end;   // as a full SlotTime
    int kind;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.start << "-" << shown.end << " kind " << shown.kind;
}

class TimeLineCatalogueTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}};
    // One day after the recordings; a test that needs a recording in progress moves the clock back
    // itself.
    platform::FakeClock clock{platform::FakeClock::SleepMode::Advance, 1000, {2024, 1, 6, 6, 14, 20, 0, 0, false}};
    TimeLineCatalogue timeLine;
    const std::string indexPath = "C:\\QarnTech\\log\\2024010500.RSF";

    void SetUp() override { timeLine.SetClock(clock); }

    // Creates the file that an index start record refers to; hour, minute and repeated form must
    // match that record.
    void Record(int h, int m, bool repeatedForm = false)
    {
        test::RecordingHeader header;
        header.hour = h;
        header.minute = m;
        test::WriteRecording(drives.HostOf("C:\\QarnTech\\Qarn\\20240105\\" + RecordingFileName(h, m, 0, 0, repeatedForm)),
                             header);
    }

    int Load(const std::vector<HourIndexRecord>& records)
    {
        test::WriteHourIndex(drives.HostOf(indexPath), records);
        // Some tests load twice, and without the reset the segments of the first load would still
        // be in the rows.
        timeLine.ResetRows();
        timeLine.SetIndexPath(indexPath);
        return timeLine.LoadIndexFile(nullptr, 0, indexPath, 0, 0);
    }

    std::vector<Shown> Segments(int slot) const
    {
        std::vector<Shown> shown;
        for (const TimeLineItem& item : timeLine.Segments(slot, 0)) {
            shown.push_back({item.start, SegmentEndTime(item), item.kind});
        }
        return shown;
    }
};

TEST_F(TimeLineCatalogueTest, IndexFileOfAnOddSizeAddsNothing)
{
    Record(9, 0);
    // The four extra bytes make the size no whole number of records. The file is then refused as a
    // whole, although its first two records are valid and the 09:00 recording exists.
    test::WriteBytes(drives.HostOf(indexPath), EncodeHourIndex({{kStart, 0, 1, 90000}, {kEnd, 0, 0, 91000}}) + "abcd");
    timeLine.SetIndexPath(indexPath);
    EXPECT_EQ(timeLine.LoadIndexFile(nullptr, 0, indexPath, 0, 0), 0);
    EXPECT_TRUE(timeLine.Segments(18, 0).empty());
    EXPECT_EQ(timeLine.LoadIndexFile(nullptr, 0, "C:\\QarnTech\\log\\missing.RSF", 0, 0), 0);
    // Rows run from 0 to 31, so -1 and 32 are the nearest values outside on either side.
    EXPECT_EQ(timeLine.LoadIndexFile(nullptr, 0, indexPath, -1, 0), 0);
    EXPECT_EQ(timeLine.LoadIndexFile(nullptr, 0, indexPath, 32, 0), 0);
}

TEST_F(TimeLineCatalogueTest, SegmentsEndAtTheClosingMinuteOrWithTheirHour)
{
    Record(9, 10);
    Record(10, 10);
    // The end record at 09:20:30 is stretched to 09:20:59, the last second of its minute. The
    // second one, at 11:05, lies in a later hour than its start and is cut to 10:59:59.
    ASSERT_EQ(Load({{kStart, 0, kKindNormal, 91000}, {kEnd, 0, 0, 92030},
                    {kStart, 0, kKindNormal, 101000}, {kEnd, 0, 0, 110500}}), 1);
    EXPECT_EQ(Segments(18), (std::vector<Shown>{{SlotTimeAt(9, 10, 0, 0, 0), SlotTimeAt(9, 20, 59, 0, 0), 2}}));
    EXPECT_EQ(Segments(20), (std::vector<Shown>{{SlotTimeAt(10, 10, 0, 0, 0), SlotTimeAt(10, 59, 59, 0, 0), 2}}))
        << "closed in a later hour: the last second of its own";
    // The end is kept without its slot, so 09:20:59 is stored as 00:20:59; SegmentEndTime adds the
    // slot back.
    EXPECT_EQ(timeLine.Segments(18, 0).front().end, SlotTimeAt(0, 20, 59, 0, 0)) << "stored within its hour";
}

// A segment without an end is being recorded only in the current hour of
// today; on another day it runs to the end of its own hour.
TEST_F(TimeLineCatalogueTest, SegmentStillBeingRecordedEndsNowOnlyToday)
{
    Record(14, 0);
    clock.SetLocalTime({2024, 1, 5, 5, 14, 20, 0, 0, false});
    Load({{kStart, 0, kKindNormal, 140000}});
    EXPECT_EQ(Segments(28), (std::vector<Shown>{{SlotTimeAt(14, 0, 0, 0, 0), SlotTimeAt(14, 20, 0, 0, 0), 2}}));

    // The same record with only the date changed now runs to the hour's base plus kHourMs instead
    // of to 14:20.
    clock.SetLocalTime({2024, 1, 6, 6, 14, 20, 0, 0, false});
    Load({{kStart, 0, kKindNormal, 140000}});
    EXPECT_EQ(Segments(28), (std::vector<Shown>{{SlotTimeAt(14, 0, 0, 0, 0), SlotTimeAt(14, 0, 0, 0, 0) + kHourMs, 2}}));
}

TEST_F(TimeLineCatalogueTest, KindsEventsAndSensorMarks)
{
    Record(10, 0);
    Record(12, 0);
    // An event of another kind closes the open segment and starts a new one, while a sensor event
    // only leaves a mark and an event of the same kind changes nothing.
    ASSERT_EQ(Load({
                  {kStart | kIndexProtected, 0, kKindNormal, 100000},
                  {kEvent, 0, kKindSensorA, 100500},     // events of a protected file are not read
                  {kEvent, 0, kKindMotion, 101000},
                  {kEnd, 0, 0, 103000},
                  {kStart, 0, kKindMotion, 120000},
                  {kEvent, 0, kKindSensorB, 120200},
                  {kEvent, 0, kKindNormal, 121000},      // motion closes, normal opens
                  {kEvent, 0, kKindNormal, 121500},      // already normal: nothing
                  {kEvent, 0, kKindMotion, 122000},      // normal closes, motion opens
                  {kEvent, 0, kKindIgnored, 122500},
                  {kEvent, 0, 0, 123000},                // ends the motion segment at once
                  {kEnd, 0, 0, 124000},
              }),
              1);
    EXPECT_EQ(Segments(20), (std::vector<Shown>{{SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 30, 59, 0, 0), 1}}));
    // A segment closed by a change of kind ends at second 59 of that minute, while its successor
    // starts at second 0, so the two overlap: 12:10:59 against 12:10:00. The event of kind 0 ends
    // the motion segment at exactly 12:30:00, and the end record at 12:40 then finds nothing open.
    EXPECT_EQ(Segments(24), (std::vector<Shown>{{SlotTimeAt(12, 0, 0, 0, 0), SlotTimeAt(12, 10, 59, 0, 0), 0},
                                                {SlotTimeAt(12, 10, 0, 0, 0), SlotTimeAt(12, 20, 59, 0, 0), 2},
                                                {SlotTimeAt(12, 20, 0, 0, 0), SlotTimeAt(12, 30, 0, 0, 0), 0}}));
    // The sensor event at 10:05 is missing because it belongs to the protected file.
    EXPECT_EQ(timeLine.SensorMarks(0), (std::vector<uint32_t>{SlotTimeAt(12, 2, 0, 0, 0)}));
}

TEST_F(TimeLineCatalogueTest, MissingRepeatedHourFileStillMarksItsSlot)
{
    // Only the plain 01:30 file exists, so the index's repeated start has no recording behind it.
    Record(1, 30);
    Load({{kStart | kIndexRepeatedHour, 0, kKindNormal, 13000}, {kEnd, 0, 0, 14000},
          {kStart, 0, kKindNormal, 13000}, {kEnd, 0, 0, 14000}});
    // The index alone sets the flag, so the repeated hour is known even though its slot stays
    // empty.
    EXPECT_EQ(timeLine.Slot(3).repeated, 1);
    EXPECT_TRUE(Segments(3).empty());
    EXPECT_EQ(Segments(2).size(), 1u);
    EXPECT_EQ(timeLine.Slot(2).repeated, 0);
}

TEST_F(TimeLineCatalogueTest, SensorLogMarksNamedCameras)
{
    const std::string logPath = "C:\\QarnTech\\log\\20240105.LOG";
    // The letters before the colon name cameras, A being row 0, so "AC" marks rows 0 and 2 with
    // one time. The " D" after a time puts it in the repeated hour. That line also carries another
    // date than the log's and is still marked, so the date isn't compared. Lines that are of
    // another type, cut short or malformed are skipped without failing the load.
    test::WriteDayLog(drives.HostOf(logPath),
                      {"2024/01/05-10:20:30\t004\t(002)\t[AC:LOG_SENSOR_ON]",
                       "2024/01/05-10:21:00\t007\t(003)\t[B:LOG_SENSOR_ON]",
                       "2024/10/27-01:30:00 D\t004\t(001)\t[D:sensor]",
                       "2024/01/05-10:22:00\t001\t[A:LOG_RECORD_START]",
                       "2024/01/05-10:23:00\t004\t[a~:x]",
                       "2024/01/05-10:24:00\t004\t(001)\t:[E]",
                       "2024/01/05-1\t004",
                       "garbage"},
                      kDefaultLogFileKey);
    ASSERT_EQ(timeLine.LoadSensorLog(logPath), 1);
    // A single mark shows that neither the 001 line naming A nor the one with a lower-case a added
    // anything to this row.
    EXPECT_EQ(timeLine.SensorMarks(0), (std::vector<uint32_t>{SlotTimeAt(10, 20, 30, 0, 0)}));
    EXPECT_EQ(timeLine.SensorMarks(1), (std::vector<uint32_t>{SlotTimeAt(10, 21, 0, 0, 0)}));
    EXPECT_EQ(timeLine.SensorMarks(2), (std::vector<uint32_t>{SlotTimeAt(10, 20, 30, 0, 0)}));
    EXPECT_EQ(timeLine.SensorMarks(3), (std::vector<uint32_t>{SlotTimeAt(1, 30, 0, 0, 1)}));
    EXPECT_TRUE(timeLine.SensorMarks(4).empty());
    EXPECT_EQ(timeLine.LoadSensorLog("C:\\QarnTech\\log\\20240106.LOG"), 0);
}

TEST_F(TimeLineCatalogueTest, FileListSegmentsAndTheirColours)
{
    // With a file list the segments come from its entries, and none of these files has to exist on
    // the drive.
    FileList files = {{"C:\\a\\09000003.qsf", SlotTimeAt(9, 0, 0, 0, 0), SlotTimeAt(9, 30, 0, 0, 0)},
                      {"C:\\a\\till_091500_1.XML", SlotTimeAt(9, 15, 0, 0, 0), SlotTimeAt(9, 40, 0, 0, 0)},
                      {"C:\\a\\01000003d.qsf", SlotTimeAt(1, 0, 0, 0, 1), SlotTimeAt(1, 20, 0, 0, 1)}};
    ASSERT_EQ(timeLine.LoadIndexFile(&files, 0, "", 3, 0), 1);
    const auto& nine = timeLine.Segments(18, 3);
    ASSERT_EQ(nine.size(), 2u);
    // Both segments share slot 18 and differ in the kind of file: the recording gets the normal
    // colour, the till's XML file its own.
    EXPECT_EQ(SegmentColour(nine[0], kDefaultTimeLineColours), ColourOf(230, 100, 210));
    EXPECT_EQ(SegmentColour(nine[1], kDefaultTimeLineColours), ColourOf(255, 255, 0));
    ASSERT_EQ(timeLine.Segments(3, 3).size(), 1u);
    EXPECT_EQ(timeLine.Segments(3, 3).front().repeatedHour, 1);
    EXPECT_EQ(timeLine.Slot(3).repeated, 1);

    TimeLineItem motion{0, 0, kSegmentMotion, 0, 0};
    TimeLineItem locked{0, 0, kSegmentProtected, 0, 0};
    EXPECT_EQ(SegmentColour(motion, kDefaultTimeLineColours), ColourOf(25, 130, 255));
    EXPECT_EQ(SegmentColour(locked, kDefaultTimeLineColours), ColourOf(0, 0, 0));

    // Resetting empties the rows and clears the repeated flag set above, while titles and slot
    // limits are in place afterwards.
    timeLine.ResetRows();
    EXPECT_TRUE(timeLine.Segments(18, 3).empty());
    EXPECT_EQ(timeLine.Title(0), "1.");
    EXPECT_EQ(timeLine.Title(31), "32.");
    // A slot's base is its number times 10,000,000, and an hour takes 3,600,000 ms of that, so
    // slot 47 ends at 470,000,000 + 3,599,999. The values between one slot's last and the next
    // slot's first are unused.
    EXPECT_EQ(timeLine.Slot(47).first, 470'000'000u);
    EXPECT_EQ(timeLine.Slot(47).last, 473'599'999u);
    EXPECT_EQ(timeLine.Slot(3).repeated, 0);
}

} // namespace
} // namespace qarn::playback
