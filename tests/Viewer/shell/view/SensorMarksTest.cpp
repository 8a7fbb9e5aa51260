/*
 * Checks how sensor events in a day's text log become coloured marks on a bar that covers one
 * hour. ParseSensorLine takes the time and the sensor out of a log line, MarkOf places an event of
 * the shown hour on the bar, and ReadSensorMarks does both for a whole log file. The first two are
 * tested on plain values, the last on an encoded log written to a volume.
 */
#include "Viewer/shell/view/SensorMarks.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/archive/TextLogWriter.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

// A line counts if it has the code 004 or the text LOG_SENSOR_ON further in, so 004 without text
// and 007 with the text both pass. A D after the time marks the repeated hour.
TEST(SensorMarks, LinesThatReportASensorSwitchingOn)
{
    const struct {
        const char* line;
        bool event;
        int hour, minute, second, sensor;
        bool repeated;
    } cases[] = {
        {"2024/01/05-10:30:00\t004\t(002)\t[AC:LOG_SENSOR_ON]", true, 10, 30, 0, 2, false},
        {"2024/01/05-09:15:07\t004\t(031)", true, 9, 15, 7, 31, false},
        {"2024/01/05-09:15:07\t007\t(003)\t[B:LOG_SENSOR_ON]", true, 9, 15, 7, 3, false},
        {"2024/01/05-01:20:30 D\t004\t(012)\t[AC:LOG_SENSOR_ON]", true, 1, 20, 30, 12, true},
        {"2024/01/05-09:16:00\t001\t(004)\t[AC:LOG_POWER]", false, 0, 0, 0, 0, false},
        {"LOG_SENSOR_ON at the start only counts later", false, 0, 0, 0, 0, false},
        // Too short to hold the sensor number: skipped, never read past.
        {"2024/01/05-09:15:07\t004\t(0", false, 0, 0, 0, 0, false},
        {"x LOG_SENSOR_ON", false, 0, 0, 0, 0, false},
        {"", false, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const auto event = ParseSensorLine(c.line);
        ASSERT_EQ(event.has_value(), c.event) << c.line;
        if (event) {
            EXPECT_EQ(event->hour, c.hour) << c.line;
            EXPECT_EQ(event->minute, c.minute) << c.line;
            EXPECT_EQ(event->second, c.second) << c.line;
            EXPECT_EQ(event->sensor, c.sensor) << c.line;
            EXPECT_EQ(event->repeatedHour, c.repeated) << c.line;
        }
    }
}

// The position is the second of the hour times the width, divided by 3600 and cut down: 59:59 on
// 360 gives 359, and 9 seconds give 0 where 10 give 1.
TEST(SensorMarks, PositionAndColourOnTheBar)
{
    const struct {
        int minute, second, width, x;
    } cases[] = {{30, 0, 360, 180}, {0, 0, 360, 0}, {59, 59, 360, 359}, {15, 0, 100, 25}, {0, 10, 360, 1},
        {0, 9, 360, 0}, {45, 0, 1000, 750}};
    for (const auto& c : cases) {
        const auto mark = MarkOf({10, c.minute, c.second, 0, false}, 10, false, c.width);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->x, c.x) << c.minute << ":" << c.second << " on " << c.width;
    }
    // No mark for another hour, for the other pass of a repeated hour, or for a minute out of
    // range.
    EXPECT_FALSE(MarkOf({9, 30, 0, 0, false}, 10, false, 360));
    EXPECT_FALSE(MarkOf({10, 30, 0, 0, true}, 10, false, 360));
    EXPECT_FALSE(MarkOf({10, 99, 0, 0, false}, 10, false, 360));
    // Colours repeat every 32 sensors, and negative numbers wrap round as well: -1 shares its
    // colour with 31.
    EXPECT_EQ(SensorColour(33), SensorColour(1));
    EXPECT_EQ(SensorColour(-1), SensorColour(31));
    EXPECT_NE(SensorColour(0), SensorColour(1));
}

TEST(SensorMarks, ReadFromTheDayLog)
{
    auto& volumes = qarn::platform::Volumes::Instance();
    const auto log = volumes.ResolvePath("C:\\QarnTech\\log\\20240105.LOG", qarn::platform::Access::Write);
    ASSERT_TRUE(log);
    // Only the first line yields a mark: the second has another code, the third lies in hour 11
    // and the fourth is cut off inside the sensor number.
    const auto bytes = qarn::playback::BuildTextLog(
        {"2024/01/05-10:30:00\t004\t(002)\t[AC:LOG_SENSOR_ON]", "2024/01/05-10:45:00\t001\t(002)",
            "2024/01/05-11:00:00\t004\t(003)", "2024/01/05-10:00:36\t004\t(0"},
        qarn::playback::LogFileKey());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(qarn::test::WriteFile(*log, *bytes));

    const auto marks = ReadSensorMarks(volumes, false, 2024, 1, 5, 10, false, 360);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x, 180);
    EXPECT_EQ(marks[0].colour, SensorColour(2));
    EXPECT_TRUE(ReadSensorMarks(volumes, false, 2024, 1, 6, 10, false, 360).empty());
}

} // namespace
} // namespace qarn::view
