// The skin's calendar and its texts in the running QarnViewer: after a skin
// start with a start line they show the day played, not today, and Search
// from them shows that day again.

#include "Viewer/shell/core/PasswordHash.h"
#include "ProgramSteps.h"
#include "ProgramTiles.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qarn::test {
namespace {

struct CalendarCase {
    const char* name;
    const char* folder; // short: the agent's socket path is limited
    const char* day;     // the start line's day
    const char* channel; // the start line's channel
    bool cancel;         // the recording password of the channel is cancelled
};

void PrintTo(const CalendarCase& c, std::ostream* out)
{
    *out << c.name;
}

// The day every case ends up on: the archive's only recorded day.
constexpr const char* kRecordedDay = "2024-01-05";

// "<yyyy> <MM> <MM/dd/yyyy> <HH> <mm>": what the skin's calendar texts show
// for the recorded day at a moment.
std::string CalendarTextsAt(int hour, int minute)
{
    char texts[64];
    std::snprintf(texts, sizeof texts, "2024 01 01/05/2024 %02d %02d", hour, minute);
    return texts;
}

// The protected camera's question, which follows the viewer's password
// question, cancelled.
void CancelTheRecordingPassword(ViewerProgram& viewer)
{
    std::string modal;
    ASSERT_TRUE(viewer.WaitUntil([&viewer, &modal] {
        modal = viewer.Ask("modal");
        return !modal.empty() && modal != "Input Viewer Password";
    })) << modal;
    ASSERT_EQ(viewer.Ask("find videoEdit"), "1");
    ASSERT_EQ(viewer.Ask("click cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
}

// The pickers' date, the calendar's selected date and its texts hold the
// recorded day; the texts' hour and minute are the moment shown.
void ExpectTheRecordedDay(ViewerProgram& viewer, int hour, int minute, const std::string& when)
{
    SCOPED_TRACE(when);
    const std::string pickers = viewer.Ask("probe pickers");
    EXPECT_EQ(pickers.substr(0, 10), kRecordedDay) << pickers;
    EXPECT_EQ(pickers.substr(pickers.size() >= 10 ? pickers.size() - 10 : 0), kRecordedDay) << pickers;
    EXPECT_EQ(viewer.Ask("probe calendarTexts"), CalendarTextsAt(hour, minute));
}

class ProgramCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(ProgramCalendar, ASkinStartLineShowsTheDayPlayed)
{
    const CalendarCase& c = GetParam();
    ViewerProgram viewer(c.folder);
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_TRUE(viewer.SetUserSetting("QarnTech\\Qarn", "QarnPassWord", shell::EncodeLegacyPassword("1234", 1252)));
    ASSERT_TRUE(viewer.Start({c.day, "09:01:00", c.channel}));
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    // The moment shown: with nothing shown, the one asked.
    int hour = 9;
    int minute = 1;
    if (c.cancel) {
        ASSERT_NO_FATAL_FAILURE(CancelTheRecordingPassword(viewer));
        ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
        EXPECT_EQ(viewer.Ask("probe shownChannels"), "0");
    } else {
        ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
        ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
        ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
        const std::vector<Tile> landed = ReadTiles(viewer);
        ASSERT_EQ(landed.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, landed, "landed"));
        const int second = landed[0].millisecondOfDay / 1000;
        hour = second / 3600;
        minute = second / 60 % 60;
    }
    ExpectTheRecordedDay(viewer, hour, minute, "after the start");
    viewer.Grab(std::string("calendar_after_a_start_line_") + c.name);
    // Search from what the calendar and pickers show finds the moment again.
    ASSERT_EQ(viewer.Ask("enabled SearchTime"), "1");
    ASSERT_EQ(viewer.Ask("click SearchTime"), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
    const std::vector<Tile> again = ReadTiles(viewer);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, again, "searched"));
    const int second = again[0].millisecondOfDay / 1000;
    EXPECT_EQ(second / 60, hour * 60 + minute) << Clock(again[0].millisecondOfDay);
    ExpectTheRecordedDay(viewer, hour, minute, "after Search");
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(StartLines, ProgramCalendar,
    ::testing::Values(CalendarCase{"recorded_day", "cal-day", "2024-01-05", "01", false},
        CalendarCase{"day_without_recordings", "cal-none", "2023-12-31", "01", false},
        CalendarCase{"cancelled_password", "cal-cancel", "2024-01-05", "03", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qarn::test
