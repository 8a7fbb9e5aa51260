/*
 * Checks how sensor lines of a day log become the rows of the event list, and how the list moves
 * between days. The first tests call the parsing, row and caption functions directly on literal
 * text. The later ones use a fixture whose logs lie on two fixed drives and a CD, and read the
 * effect from the fake host and prompter. The host's day or CD flag has to be set before
 * Initialize, since that call chooses the opening day and fills the rows.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "SensorFixtures.h"
#include "TimeLineFakes.h"
#include "Platform/Messages.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/windows/SensorEventList.h"
#include "Viewer/playback/windows/SensorLines.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;
using test::SlotTimeAt;

using test::kTwentySecondsPast;
using SensorEventListTest = test::SensorLogs;

TEST(SensorLines, ParseTheFieldsWithinTheLine)
{
    // An empty optional means the line is rejected. Field 004 marks a sensor event whatever the
    // bracket says, so [D:X] parses while the 001 record start does not. In (104) the leading 1 is
    // the motion mark and 4 the sensor, and a D after the time means the repeated hour. Letters
    // count as cameras only before a colon inside the bracket, so [AB] leaves them empty.
    struct Case {
        const char* line;
        std::optional<SensorLine> parsed;
    };
    const Case cases[] = {
        {"2024/01/05-10:20:30\t004\t(002)\t[AC:LOG_SENSOR_ON]", SensorLine{10, 20, 30, false, false, 2, "AC"}},
        {"2024/01/05-10:20:30 D\t004\t(104)\t[B:LOG_SENSOR_ON]", SensorLine{10, 20, 30, true, true, 4, "B"}},
        {"2024/01/05-07:08:09\t004\t(003)\t[D:X]", SensorLine{7, 8, 9, false, false, 3, "D"}},
        {"2024/01/05-10:20:30\t004\t(001)\tSENSOR: [AB]", SensorLine{10, 20, 30, false, false, 1, ""}},
        {"2024/01/05-10:20:30\t004\t(0", std::nullopt},
        {"2024/01/05-10:2\tLOG_SENSOR_ON", std::nullopt},
        {"LOG_SENSOR_ON", std::nullopt},
        {"2024/01/05-10:20:30\t001\t[A:LOG_RECORD_START]", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSensorLine(c.line);
        // Must be an ASSERT: the field checks below dereference both optionals, so a mismatch has
        // to end the test here.
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.line;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->hour, c.parsed->hour) << c.line;
        EXPECT_EQ(parsed->minute, c.parsed->minute) << c.line;
        EXPECT_EQ(parsed->second, c.parsed->second) << c.line;
        EXPECT_EQ(parsed->repeatedHour, c.parsed->repeatedHour) << c.line;
        EXPECT_EQ(parsed->motionMark, c.parsed->motionMark) << c.line;
        EXPECT_EQ(parsed->sensor, c.parsed->sensor) << c.line;
        EXPECT_EQ(parsed->cameras, c.parsed->cameras) << c.line;
    }
}

TEST(SensorLines, RowsGatherTheSensorsOfOneMoment)
{
    // Rows print the sensor one higher than the log holds it, so (002) and (005) on camera 0,
    // letter A, merge into "3 6". Camera 1 matches only the B line, and camera 3 has none.
    EXPECT_EQ(SensorRows(kTwentySecondsPast, 0), std::vector<std::string>{"10:20:30    (Sensor  3 6)"});
    EXPECT_EQ(SensorRows(kTwentySecondsPast, 1), std::vector<std::string>{"10:20:30    (Sensor  2)"});
    EXPECT_EQ(SensorRows(kTwentySecondsPast, 3), std::vector<std::string>{});
    // The same clock time stays in separate rows when the motion mark or the repeated hour
    // differs, so three lines give three rows here.
    EXPECT_EQ(SensorRows({"2024/01/05-10:21:00\t004\t(104)\t[A:LOG_SENSOR_ON]",
                             "2024/01/05-10:21:00\t004\t(001)\t[A:LOG_SENSOR_ON]",
                             "2024/01/05-10:21:00 D\t004\t(001)\t[A:LOG_SENSOR_ON]"},
                  0),
        (std::vector<std::string>{"10:21:00 M  (Sensor  5)", "10:21:00    (Sensor  2)", "10:21:00D   (Sensor  2)"}));
    // A row's text can be turned back into its moment, D included. Text too short to hold a time
    // gives an empty result.
    const auto moment = MomentOfRow("10:21:00D   (Sensor  2)");
    ASSERT_TRUE(moment);
    EXPECT_TRUE(moment->repeatedHour);
    EXPECT_FALSE(MomentOfRow("10:2"));
}

TEST(SensorCaption, FollowsTheLocaleDateOrder)
{
    const RecordingDate day{2024, 1, 5};
    EXPECT_EQ(SensorCaption(day, 1, DateOrder::MonthDayYear), "Sensor Event List : Jan/05/2024 (Ch:1)");
    EXPECT_EQ(SensorCaption(day, 12, DateOrder::YearMonthDay), "Sensor Event List : 2024/01/05 (Ch:12)");
    EXPECT_EQ(SensorCaption(day, 3, DateOrder::DayMonthYear), "Sensor Event List : 05/01/2024 (Ch:3)");
}

TEST_F(SensorEventListTest, OpensOnTheLoadedDayAndListsEachDrive)
{
    // The same log lies on C: and D:, and its rows are listed once for each drive rather than
    // merged.
    host.loaded = {2024, 1, 5};
    list.Initialize();
    EXPECT_EQ(list.Caption(), "Sensor Event List : Jan/05/2024 (Ch:1)");
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{"10:20:30    (Sensor  3 6)", "10:20:30    (Sensor  3 6)"}));
    EXPECT_EQ(list.SelectCamera(1), 2);
    EXPECT_EQ(list.Caption(), "Sensor Event List : Jan/05/2024 (Ch:2)");
}

TEST_F(SensorEventListTest, WithoutALoadedDayOpensOnTheLatestLog)
{
    list.Initialize();
    // The 9th is the newest log on the fixed drives. The CD's 20th is passed over, and so is
    // notes.LOG, whose name holds no date.
    EXPECT_EQ(list.Day().day, 9);
    EXPECT_EQ(list.Rows(), std::vector<std::string>{"23:59:58DM  (Sensor  2)"});
}

TEST_F(SensorEventListTest, CdSearchLooksOnlyAtCdDrives)
{
    host.cdSearch = true;
    list.Initialize();
    EXPECT_EQ(list.Day().day, 20);
    EXPECT_EQ(list.Rows().size(), 1u);
}

TEST_F(SensorEventListTest, DaySteppingSkipsEmptyDaysAndStopsAtTheEnds)
{
    host.loaded = {2024, 1, 5};
    list.Initialize();
    // Camera 1 is shown, letter A, and the log of the 7th holds only a B line, so one step goes
    // from the 5th to the 9th.
    list.NextDay();
    EXPECT_EQ(list.Day().day, 9) << "the 7th has no event of camera 1";
    EXPECT_TRUE(list.NextEnabled());
    // The button is disabled only once a step has failed, not on arrival at the last day. The
    // failed step shows one message and keeps the day.
    list.NextDay();
    EXPECT_FALSE(list.NextEnabled());
    EXPECT_EQ(prompter.shown, std::vector<std::string>{kNoNextSensorDayText});
    EXPECT_EQ(list.Day().day, 9);

    list.PreviousDay();
    EXPECT_TRUE(list.NextEnabled());
    EXPECT_EQ(list.Day().day, 5);
    list.PreviousDay();
    EXPECT_EQ(list.Day().day, 3);
    list.PreviousDay();
    EXPECT_FALSE(list.PreviousEnabled());
    EXPECT_EQ(prompter.shown.back(), kNoPreviousSensorDayText);
}

TEST_F(SensorEventListTest, LocatePlaysAllChannelsFromTheRow)
{
    list.Initialize();
    // The list has a single row, so index 5 does nothing. Row 0 stops the channels, loads the
    // row's day and sends the time; the last 1 in SlotTimeAt is the repeated hour taken from the
    // D.
    list.Locate(5);
    EXPECT_TRUE(host.messages.empty());
    list.Locate(0);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.loaded.day, 9);
    EXPECT_EQ(host.messages, (std::vector<test::SentMessage>{
                                 {msg::WM_GOTO_EVENT_TIME, 0, static_cast<intptr_t>(SlotTimeAt(23, 59, 58, 0, 1)), false}}));
}

} // namespace
} // namespace qarn::playback
