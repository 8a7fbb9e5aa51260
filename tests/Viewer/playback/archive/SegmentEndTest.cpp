// The day's file lists and the time line give a segment without an end
// record the same end: one table of cases through both.

#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/archive/SegmentEnd.h"
#include "Viewer/playback/archive/TimeLineCatalogue.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

// Both times are full SlotTime values, so the slot as well as the time within the hour takes part
// in the comparison.
struct Span {
    uint32_t start;
    uint32_t end;
    bool operator==(const Span&) const = default;
};

// gtest finds this operator by argument-dependent lookup, so it has to stay in the namespace of
// Span; without it a mismatch prints as raw bytes.
std::ostream& operator<<(std::ostream& out, const Span& span)
{
    return out << span.start << "-" << span.end;
}

// The time is decimal digits without leading zeros: 93000 is 09:30:00, 100 is 00:01:00 and 30 is
// 00:00:30.
struct Start {
    int hhmmss;
    bool repeatedForm = false;
};

// One day's recordings and the spans both loaders must return, in slot order, as seen at the
// moment `now`.
struct EndCase {
    const char* what;
    std::vector<Start> starts;   // file-start records, none of them closed
    platform::LocalTime now;
    std::vector<Span> expected;
};

// The day after the recordings, so that no open segment can count as still being written.
constexpr platform::LocalTime kLaterDay{2024, 1, 6, 6, 14, 20, 0, 0, false};

// A next file in the same hour ends a segment 61 seconds before it: 10:20:00 gives 10:18:59. Where
// that falls before the segment's own start, as with 00:00:30 followed by 00:01:00, the end is the
// start. A next file in another hour gives 59:59 of the segment's own hour, so 09:50 followed by
// 10:00 ends at 09:59:59. The last file runs to its hour's base plus kHourMs, unless `now` lies in
// that same hour of the same day.
const EndCase kCases[] = {
    {"next file in the same hour", {{100000}, {102000}}, kLaterDay,
     {{SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 18, 59, 0, 0)},
      {SlotTimeAt(10, 20, 0, 0, 0), SlotTimeAt(10, 0, 0, 0, 0) + kHourMs}}},
    {"next file in a later hour", {{103000}, {111000}}, kLaterDay,
     {{SlotTimeAt(10, 30, 0, 0, 0), SlotTimeAt(10, 59, 59, 0, 0)},
      {SlotTimeAt(11, 10, 0, 0, 0), SlotTimeAt(11, 0, 0, 0, 0) + kHourMs}}},
    {"next file at the hour boundary", {{95000}, {100000}}, kLaterDay,
     {{SlotTimeAt(9, 50, 0, 0, 0), SlotTimeAt(9, 59, 59, 0, 0)},
      {SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 0, 0, 0, 0) + kHourMs}}},
    {"no wrap after midnight", {{30}, {100}}, kLaterDay,
     {{SlotTimeAt(0, 0, 30, 0, 0), SlotTimeAt(0, 0, 30, 0, 0)},
      {SlotTimeAt(0, 1, 0, 0, 0), kHourMs}}},
    {"next file within a minute", {{100000}, {100040}}, kLaterDay,
     {{SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 0, 0, 0, 0)},
      {SlotTimeAt(10, 0, 40, 0, 0), SlotTimeAt(10, 0, 0, 0, 0) + kHourMs}}},
    {"plain hour before its repeated form", {{13000}, {11000, true}}, kLaterDay,
     {{SlotTimeAt(1, 30, 0, 0, 0), SlotTimeAt(1, 59, 59, 0, 0)},
      {SlotTimeAt(1, 10, 0, 0, 1), SlotTimeAt(1, 0, 0, 0, 1) + kHourMs}}},
    {"being written in the current hour of today", {{93000}}, {2024, 1, 5, 5, 9, 45, 10, 0, false},
     {{SlotTimeAt(9, 30, 0, 0, 0), SlotTimeAt(9, 45, 10, 0, 0)}}},
    {"today, but an earlier hour", {{93000}}, {2024, 1, 5, 5, 14, 20, 0, 0, false},
     {{SlotTimeAt(9, 30, 0, 0, 0), SlotTimeAt(9, 0, 0, 0, 0) + kHourMs}}},
    {"the same hour of another day", {{93000}}, {2024, 1, 6, 6, 9, 45, 0, 0, false},
     {{SlotTimeAt(9, 30, 0, 0, 0), SlotTimeAt(9, 0, 0, 0, 0) + kHourMs}}},
    {"repeated hour of another day", {{13000, true}}, kLaterDay,
     {{SlotTimeAt(1, 30, 0, 0, 1), SlotTimeAt(1, 0, 0, 0, 1) + kHourMs}}},
};

class SegmentEndTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}, "C:\\Viewer\\Bin"};
    platform::FakeClock clock{platform::FakeClock::SleepMode::Advance, 1000, kLaterDay};
    const std::string indexPath = "C:\\QarnTech\\log\\2024010500.RSF";

    // Leaves the drive holding just this case, as recordings and as an hour index, because the two
    // loaders read different sources.
    void Write(const EndCase& c)
    {
        // All cases run in one test on the same drives, so files left from the case before would
        // join the next day list.
        std::filesystem::remove_all(drives.Host('C') / "QarnTech");
        std::vector<HourIndexRecord> records;
        for (const Start& start : c.starts) {
            // For 103000 this gives 10, then 1030 % 100 = 30, then 0.
            const int h = start.hhmmss / 10'000;
            const int m = start.hhmmss / 100 % 100;
            const int s = start.hhmmss % 100;
            test::RecordingHeader header;
            header.hour = h;
            header.minute = m;
            header.second = s;
            test::WriteRecording(drives.HostOf("C:\\QarnTech\\Qarn\\20240105\\"
                                               + RecordingFileName(h, m, s, 0, start.repeatedForm)),
                                 header);
            const uint8_t flags = kIndexFileStart | (start.repeatedForm ? kIndexRepeatedHour : 0);
            // No end record follows a start, which forces both loaders to work the end out.
            records.push_back({flags, 0, kKindNormal, start.hhmmss});
        }
        test::WriteHourIndex(drives.HostOf(indexPath), records);
        clock.SetLocalTime(c.now);
    }

    std::vector<Span> ThroughDayLoad()
    {
        // A new manager for each case carries no lists over; it gets the clock before the load,
        // since the ends depend on the current time.
        clsFileManager manager;
        manager.SetClock(clock);
        manager.SetChannelCount(1);
        manager.LoadDay(2024, 1, 5, 0);
        std::vector<Span> spans;
        for (const FileRecord& file : manager.Files()->channelFiles[0]) {
            spans.push_back({file.start, file.end});
        }
        return spans;
    }

    std::vector<Span> ThroughTimeLine()
    {
        TimeLineCatalogue timeLine;
        timeLine.SetClock(clock);
        timeLine.SetIndexPath(indexPath);
        timeLine.LoadIndexFile(nullptr, 0, indexPath, 0, 0);
        std::vector<Span> spans;
        // Walking the slots upwards puts 01:30 (slot 2) before the repeated 01:10 (slot 3), the
        // order the expected spans use.
        for (int slot = 0; slot < kHourForms; ++slot) {
            for (const TimeLineItem& item : timeLine.Segments(slot, 0)) {
                // An item's stored end is relative to its hour, so SegmentEndTime has to turn it
                // into a full SlotTime first.
                spans.push_back({item.start, SegmentEndTime(item)});
            }
        }
        return spans;
    }
};

TEST_F(SegmentEndTest, DayListAndTimeLineAgree)
{
    for (const EndCase& c : kCases) {
        Write(c);
        EXPECT_EQ(ThroughDayLoad(), c.expected) << c.what;
        EXPECT_EQ(ThroughTimeLine(), c.expected) << c.what;
    }
}

// Calls the rule directly with inputs that the table doesn't produce, such as a clock behind the
// file's start.
TEST_F(SegmentEndTest, RuleAlone)
{
    const RecordingDate date{2024, 1, 5};
    const platform::LocalTime now{2024, 1, 5, 5, 0, 0, 20, 0, false};
    EXPECT_EQ(EstimatedSegmentEnd(SlotTimeAt(0, 0, 30, 0, 0), std::nullopt, date, now), SlotTimeAt(0, 0, 30, 0, 0))
        << "now lies before the file's start: it ends where it starts";
    EXPECT_EQ(EstimatedSegmentEnd(SlotTimeAt(10, 5, 0, 0, 0), SlotTimeAt(10, 1, 0, 0, 0), date, now),
              SlotTimeAt(10, 5, 0, 0, 0))
        << "a next file listed before it never moves its end before its start";
    // A next file in another hour gives 59:59 even when that hour is the earlier one, here 09:01
    // against 10:05.
    EXPECT_EQ(EstimatedSegmentEnd(SlotTimeAt(10, 5, 0, 0, 0), SlotTimeAt(9, 1, 0, 0, 0), date, now),
              SlotTimeAt(10, 59, 59, 0, 0));
}

} // namespace
} // namespace qarn::playback
