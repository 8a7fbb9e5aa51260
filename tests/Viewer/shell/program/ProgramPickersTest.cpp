// The date and time the running QarnViewer shows beside its pictures: the
// form's pickers, the skin's calendar and its texts, the year, month, day and
// hour lists and the position slider follow the moment played (at a file
// change, a time line click, the next hour on the next day), while the skin's
// clock keeps the local time of day.

#include "tools/qsfgen/ArchiveGenerator.h"
#include "ProgramStarts.h"
#include "ProgramSteps.h"
#include "ProgramTiles.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qarn::test {
namespace {

struct PickerCase {
    const char* name;
    bool skin;
    const char* channel = "03"; // of the start line
};

void PrintTo(const PickerCase& c, std::ostream* out)
{
    *out << c.name;
}

// Starts with a start line and waits until its channel shows a picture.
void StartShowingTheLine(ViewerProgram& viewer, bool skin, const QStringList& line)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLine(viewer, skin, line));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
}

// What every date and time control shows for `day` ("yyyy-MM-dd") at the
// moment `clock` ("HH:MM:SS"): the pickers, the skin's calendar and its
// texts, the chosen year, month, day and hour of the lists.
void ExpectControlsAt(ViewerProgram& viewer, bool skin, const std::string& day, const std::string& clock,
    const std::string& when)
{
    SCOPED_TRACE(when);
    const std::string pickers = viewer.Ask("probe pickers");
    EXPECT_EQ(pickers, day + " " + clock + " " + (skin ? day : std::string("none")));
    const std::string year = day.substr(0, 4), month = day.substr(5, 2), date = day.substr(8, 2);
    const std::string hour = clock.substr(0, 2), minute = clock.substr(3, 2);
    std::istringstream lists(viewer.Ask("probe dateLists"));
    for (const std::string& want : {year, month, date, hour}) {
        std::string list;
        ASSERT_TRUE(lists >> list);
        EXPECT_EQ(list.substr(0, list.find('/')), want) << list;
    }
    if (skin)
        EXPECT_EQ(viewer.Ask("probe calendarTexts"),
            year + " " + month + " " + month + "/" + date + "/" + year + " " + hour + " " + minute);
    else
        EXPECT_EQ(viewer.Ask("probe calendarTexts"), "none");
}

// The position slider holds the minute and second of a moment (within the
// second that may pass between two readings while playing).
void ExpectPositionNear(ViewerProgram& viewer, int millisecondOfDay, const std::string& when)
{
    const int wanted = millisecondOfDay / 1000 % 3600;
    const int position = std::stoi(viewer.Ask("probe position"));
    EXPECT_LE(std::abs(position - wanted), 2) << when << ": slider " << position << " for " << Clock(millisecondOfDay);
}

// The skin's clock shows the local time of day, not the moment played.
void ExpectLocalClock(ViewerProgram& viewer)
{
    const QDateTime drawn = QDateTime::fromString(QString::fromStdString(viewer.Ask("probe skinClock")),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(drawn.isValid()) << viewer.Ask("probe skinClock");
    EXPECT_LE(std::abs(drawn.secsTo(QDateTime::currentDateTime())), 5) << drawn.toString().toStdString();
}

class ProgramPickers : public ::testing::TestWithParam<PickerCase> {};

// Playing from the end of one recording into the next (camera 3's first file
// runs to 09:02:08, the next from 09:30:12; camera 1's, with sound, to
// 09:02:19, the next from 09:30:03): at the next file's first picture the
// time picker, the calendar's hour and minute and the hour list take its
// moment; the position slider follows the pictures and the skin's clock the
// local time. (Camera 1 alone on screen stopped at the end of its first file,
// waiting for sound that was queued but never played.)
TEST_P(ProgramPickers, FollowThePlayIntoTheNextFile)
{
    const PickerCase& c = GetParam();
    ViewerProgram viewer(std::string("pk-file-") + c.name);
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    const int channel = std::stoi(c.channel) - 1;
    std::vector<qsfgen::RecordingPlan> files;
    for (const qsfgen::RecordingPlan& file : viewer.Plan().recordings)
        if (file.channel == channel && !file.repeatedHour)
            files.push_back(file);
    ASSERT_GE(files.size(), 2u);
    const int nextFile = files[1].startSecond * 1000;
    const QString fromLine = QString::fromStdString(qsfgen::ClockText(files[0].startSecond + files[0].seconds - 5));
    ASSERT_NO_FATAL_FAILURE(StartShowingTheLine(viewer, c.skin, {"2024-01-05", fromLine, c.channel}));
    ASSERT_EQ(viewer.Ask(std::string("click ") + (c.skin ? "Forward_Play" : "1111")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    std::vector<Tile> tiles;
    ASSERT_TRUE(viewer.WaitUntil([&] {
        tiles = ReadTiles(viewer);
        return tiles.size() == 1 && tiles[0].millisecondOfDay >= nextFile + 2000;
    })) << viewer.Ask("probe tiles");
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, tiles, "in the next file"));
    ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, c.skin, "2024-01-05", Clock(nextFile), "in the next file"));
    ExpectPositionNear(viewer, ReadTiles(viewer).at(0).millisecondOfDay, "in the next file");
    if (c.skin)
        ASSERT_NO_FATAL_FAILURE(ExpectLocalClock(viewer));
    else
        EXPECT_EQ(viewer.Ask("probe skinClock"), "none");
    viewer.Grab(std::string("pickers_in_the_next_file_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

// Four cameras from 23:00 of 5 January 2024 and from 00:00 of the 6th (no
// repeated hour): the next hour after 23 lies on the next day. From 23:35
// the next hour shows 00:00 of the 6th and every date control that day; the
// previous hour goes back to the 5th.
class ProgramPickersDay : public ::testing::TestWithParam<PickerCase> {};

TEST_P(ProgramPickersDay, FollowTheNextHourOntoTheNextDay)
{
    const PickerCase& c = GetParam();
    ViewerProgram viewer(std::string("pk-day-") + c.name);
    const auto withoutRepeatedHour = [](qsfgen::SamplePlan& plan) {
        std::erase_if(plan.recordings, [](const qsfgen::RecordingPlan& file) { return file.repeatedHour; });
    };
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4, 10, [&](qsfgen::SamplePlan& plan) {
        qsfgen::GeneratorOptions options = plan.options;
        options.firstHour = 23;
        plan = qsfgen::PlanSample(options);
        withoutRepeatedHour(plan);
    }));
    qsfgen::GeneratorOptions options = viewer.Plan().options;
    options.firstHour = 0;
    options.day = 6;
    qsfgen::SamplePlan nextDay = qsfgen::PlanSample(options);
    withoutRepeatedHour(nextDay);
    qsfgen::GeneratorReport report;
    std::string error;
    ASSERT_TRUE(qsfgen::GenerateArchive(nextDay, "", 2, report, error)) << error;
    int firstOfDay = 24 * 3600;
    for (const qsfgen::RecordingPlan& file : nextDay.recordings)
        if (file.channel == 0)
            firstOfDay = std::min(firstOfDay, file.startSecond);

    ASSERT_NO_FATAL_FAILURE(StartShowingTheLine(viewer, c.skin, {"2024-01-05", "23:35:00", "01"}));
    ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, c.skin, "2024-01-05", "23:35:00", "at the start"));
    const auto showsAt = [&viewer](int millisecondOfDay) {
        return viewer.WaitUntil([&] {
            const std::vector<Tile> tiles = ReadTiles(viewer);
            return tiles.size() == 1 && tiles[0].millisecondOfDay == millisecondOfDay;
        });
    };
    ASSERT_EQ(viewer.Ask(std::string("click ") + (c.skin ? "Next_Time" : "1121")), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(showsAt(firstOfDay * 1000)) << viewer.Ask("probe tiles");
    ASSERT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("probe pickers").substr(0, 10) == "2024-01-06"; }))
        << viewer.Ask("probe pickers");
    ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, c.skin, "2024-01-06", Clock(firstOfDay * 1000), "the next day"));
    viewer.Grab(std::string("pickers_on_the_next_day_") + c.name);

    QThread::msleep(700); // a command within the last one's half second is dropped
    ASSERT_EQ(viewer.Ask(std::string("click ") + (c.skin ? "Previous_Time" : "1120")), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(viewer.WaitUntil([&] { return viewer.Ask("probe pickers").substr(0, 10) == "2024-01-05"; }))
        << viewer.Ask("probe pickers");
    const std::vector<Tile> back = ReadTiles(viewer);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].millisecondOfDay / 3600000, 23) << Clock(back[0].millisecondOfDay);
    ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, c.skin, "2024-01-05", Clock(back[0].millisecondOfDay), "back"));
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramPickers,
    ::testing::Values(PickerCase{"form", false}, PickerCase{"skin", true}, PickerCase{"form_sound", false, "01"}),
    [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Layouts, ProgramPickersDay, ::testing::Values(PickerCase{"form", false}, PickerCase{"skin", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A skin start line for a day without recordings lands on the recorded day;
// clicks into the time line then go to moments of that day, and after each
// the pickers, the calendar, its texts, the lists and the position slider
// show the day and moment shown (the lists showed nothing of the asked day
// before, and the view went on from the asked day).
TEST(ProgramPickersTimeLine, ClicksMoveEveryDateControlToTheMomentShown)
{
    ViewerProgram viewer("pk-line");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_NO_FATAL_FAILURE(StartShowingTheLine(viewer, true, {"2023-12-31", "09:01:00", "01"}));
    std::vector<Tile> shown = ReadTiles(viewer);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, true, "2024-01-05", Clock(shown[0].millisecondOfDay), "landed"));
    for (const char* at : {"400 40", "200 40"}) {
        SCOPED_TRACE(at);
        const int before = shown[0].millisecondOfDay;
        ASSERT_EQ(viewer.Ask(std::string("clickat timeLine ") + at), "ok");
        ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
        ASSERT_TRUE(viewer.WaitUntil([&] {
            shown = ReadTiles(viewer);
            return shown.size() == 1 && shown[0].millisecondOfDay != before &&
                   viewer.Ask("probe pickers").substr(11, 8) == Clock(shown[0].millisecondOfDay);
        })) << viewer.Ask("probe tiles") << " " << viewer.Ask("probe pickers");
        ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, shown, at));
        ASSERT_NO_FATAL_FAILURE(ExpectControlsAt(viewer, true, "2024-01-05", Clock(shown[0].millisecondOfDay), at));
        ExpectPositionNear(viewer, shown[0].millisecondOfDay, at);
        ASSERT_NO_FATAL_FAILURE(ExpectLocalClock(viewer));
    }
    viewer.Grab("pickers_after_time_line_clicks");
    EXPECT_EQ(viewer.Stop(), 0);
}

} // namespace
} // namespace qarn::test
