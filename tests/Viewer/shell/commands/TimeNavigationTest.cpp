/*
 * Checks moves through recorded time: to a neighbouring recorded hour, by the sliders, by the
 * calendar buttons, and by packed times from the time line or the event list. The navigation under
 * test works with real transport and zoom commands, all acting on the one PlayState and site table
 * of the rig. A test first sets what the fake view will answer, then calls the navigation, and
 * reads the effect from the shared state and from the lists the view keeps.
 */
#include "Viewer/shell/commands/TimeNavigation.h"
#include "TransportRig.h"
#include "FakeZoomView.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace qarn::commands {
namespace {

// Keeps what it is told in lists and counters, so a test can check both that a call came and how
// often. An empty found is the answer that no recorded hour lies in the asked direction.
struct FakeNavigationView : ITimeNavigationView {
    std::optional<RecordedHour> FindRecordedHour(int direction) override
    {
        asked.push_back(direction);
        return found;
    }
    void StopAll() override { ++stops; }
    void ResetVideoWindows() override { ++windowResets; }
    void ShowFoundDate(int year, int month, int day) override { shownDates.push_back({year, month, day}); }
    void GoToDateTime(const view::GoToRequest& request) override { goTos.push_back(request); }
    void GoToDay(const view::GoToRequest& request) override { days.push_back(request); }
    // Changes the shared PlayState instead of recording the call, so code that runs afterwards
    // finds no panorama channel.
    void ShowPanoramaOff() override { state->panoramaChannel = -1; }
    void SetPositionSlider(int position) override { slider = position; }
    void ApplyVolume(int volume) override { volumes.push_back(volume); }
    void MoveTimeLine(int position) override { timeLine.push_back(position); }
    view::CalendarDate ShownCalendarDate() const override { return calendarDate; }
    void StepCalendar(int years, int months) override { calendarSteps.emplace_back(years, months); }
    void SetSkinText(std::string_view name, const std::string& text) override { texts[std::string(name)] = text; }

    // Not owned, and null until the fixture's constructor points it at the rig's PlayState.
    PlayState* state = nullptr;
    std::optional<RecordedHour> found;
    std::vector<int> asked;
    int stops = 0;
    int windowResets = 0;
    std::vector<view::CalendarDate> shownDates;
    std::vector<view::GoToRequest> goTos;
    std::vector<view::GoToRequest> days;
    int slider = -1;
    std::vector<int> volumes;
    std::vector<int> timeLine;
    view::CalendarDate calendarDate{2024, 3, 9};
    std::vector<std::pair<int, int>> calendarSteps;
    std::map<std::string, std::string> texts;
};

// Packs a time of day with zero milliseconds. ComposeTimeMs writes its result into value, and
// repeated set to 1 means the second run of an hour that occurs twice.
SlotTime Packed(int hour, int minute, int second, int repeated = 0)
{
    SlotTime value = 0;
    ComposeTimeMs(hour, minute, second, 0, repeated, value);
    return value;
}

// TransportRig is a base class, so its sites, state, gate and transport exist before the members
// below that are built from them. The member order matters too: zoom needs display, zoomView and
// selected, and navigation comes last because it is built from the members above it.
struct TimeNavigationFixture : ::testing::Test, commandstest::TransportRig {
    TimeNavigationFixture() : TransportRig(4)
    {
        view.state = &state;
        // 23:10 lies in the day's last hour, so a move to the next hour has to cross into 6
        // January.
        current.at = {2024, 1, 5, 23, 10, 0, 0};
    }
    // Takes the day from current at the time of the call, so it follows a move that has changed
    // the date.
    view::ViewDateTime At(int hour, int minute, int second) const
    {
        return {current.at.year, current.at.month, current.at.day, hour, minute, second, 0};
    }

    DisplayResources display;
    commandstest::FakeZoomView zoomView;
    int selected = 1;
    ZoomCommands zoom{{sites, state, display, zoomView, selected}};
    FakeNavigationView view;
    CurrentDate current;
    CalendarClock calendar;
    TimeNavigation navigation{{transport, zoom, sites, state, gate, current, calendar, selected, view}};
};

TEST_F(TimeNavigationFixture, NextHourPausesAndOpensTheFoundHourFromItsStart)
{
    state.playMode = kPlayForward;
    state.panorama = 1;
    state.panoramaChannel = 2;
    view.found = RecordedHour{2024, 1, 6, 0, 0};
    ASSERT_TRUE(navigation.GoToRecordedHour(+1));
    EXPECT_EQ(view.asked, std::vector<int>{1});
    EXPECT_EQ(state.playMode.load(), kPlayPause);
    EXPECT_EQ(state.panorama.load(), 0);
    EXPECT_EQ(zoomView.stops, 0); // panorama's channel was cleared first
    EXPECT_EQ(view.stops, 1);
    EXPECT_EQ(view.windowResets, 1);
    EXPECT_EQ(view.shownDates, (std::vector<view::CalendarDate>{{2024, 1, 6}}));
    // The current date takes its day and hour from the found record but keeps its minute 10, while
    // the go-to request starts at minute 0.
    EXPECT_EQ(current.at, (view::ViewDateTime{2024, 1, 6, 0, 10, 0, 0}));
    ASSERT_EQ(view.goTos.size(), 1u);
    EXPECT_EQ(view.goTos[0].at, (view::ViewDateTime{2024, 1, 6, 0, 0, 0, 0}));
    EXPECT_EQ(transport.boundary(), Boundary::None);
}

TEST_F(TimeNavigationFixture, MissingHourOrBusyCommandChangesNothing)
{
    state.playMode = kPlayForward;
    // Nothing has been put in found yet, so the view is asked once and the move ends there.
    EXPECT_FALSE(navigation.GoToRecordedHour(-1));
    gate.busy = true;
    // An earlier hour is available now, so the busy gate alone makes the next call fail.
    view.found = RecordedHour{2024, 1, 5, 22, 0};
    EXPECT_FALSE(navigation.GoToRecordedHour(-1));
    EXPECT_EQ(view.asked, std::vector<int>{-1}); // the busy press asked nothing
    EXPECT_EQ(state.playMode.load(), kPlayForward);
    EXPECT_EQ(view.stops, 0);
    EXPECT_TRUE(view.goTos.empty());
    EXPECT_EQ(current.at.hour, 23);
}

TEST_F(TimeNavigationFixture, RepeatedHourIsOpenedInItsOwnRun)
{
    // The found record has the same day and hour as the current date. When clocks go back, 01:00
    // comes twice, and going from the first run to the second must still count as a move.
    current.at.hour = 1;
    view.found = RecordedHour{2024, 1, 5, 1, 1};
    ASSERT_TRUE(navigation.GoToRecordedHour(+1));
    EXPECT_EQ(current.repeated, 1);
    ASSERT_EQ(view.goTos.size(), 1u);
    EXPECT_EQ(view.goTos[0].repeated, 1);
    EXPECT_EQ(view.shownDates.size(), 1u); // the "d" flag alone differed
}

TEST_F(TimeNavigationFixture, SlidersBySkinNameOrControl)
{
    struct Case {
        int id;
        const char* name;
        Slider slider;
    };
    // Either the control id or the skin name is enough: rows with id 0 rely on the name, rows with
    // an empty name on the id. The last row gives both and still matches none of the known
    // sliders.
    const Case cases[] = {
        {0, "Volume_Slider", Slider::Volume}, {1349, "", Slider::TimeLine}, {0, "Vindex_SliderTime", Slider::TimeLine},
        {1142, "", Slider::Speed}, {0, "Speed_Slider", Slider::Speed}, {1143, "", Slider::Position},
        {0, "Play_Pos_Slider", Slider::Position}, {1348, "Vindex_SliderChannel", Slider::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderOf(c.id, c.name), c.slider) << c.id << c.name;
    }
}

TEST_F(TimeNavigationFixture, SliderNotifications)
{
    // The end of a drag is accepted but applies no volume. Position 7 then becomes 7000, which
    // goes both to the view and into the shared state.
    EXPECT_TRUE(navigation.OnHScroll(Slider::Volume, kEndTrack, 4));
    EXPECT_TRUE(navigation.OnHScroll(Slider::Volume, kThumbTrack, 7));
    EXPECT_EQ(view.volumes, std::vector<int>{7000});
    EXPECT_EQ(state.nVolume.load(), 7000);

    // The time line follows the drag and scroll code 1, but not the closing kEndTrack: 3 and 4
    // arrive, 5 does not.
    EXPECT_TRUE(navigation.OnHScroll(Slider::TimeLine, kThumbTrack, 3));
    EXPECT_TRUE(navigation.OnHScroll(Slider::TimeLine, 1, 4));
    EXPECT_TRUE(navigation.OnHScroll(Slider::TimeLine, kEndTrack, 5));
    EXPECT_EQ(view.timeLine, (std::vector<int>{3, 4}));

    // Speed waits for the release. Positions are offset by 3 from speeds, so the released position
    // 5 gives speed 2, and the drag to 6 before it leaves 0.
    EXPECT_TRUE(navigation.OnHScroll(Slider::Speed, kThumbTrack, 6));
    EXPECT_EQ(state.speed.load(), 0);
    EXPECT_TRUE(navigation.OnHScroll(Slider::Speed, kEndTrack, 5));
    EXPECT_EQ(state.speed.load(), 2);

    // False tells the caller that this slider is not handled here.
    EXPECT_FALSE(navigation.OnHScroll(Slider::Other, kEndTrack, 5));
}

TEST_F(TimeNavigationFixture, ReleasedPositionReopensAtThatMinuteAndSecondOfTheHour)
{
    state.playMode = kPlayForward;
    current.at.hour = 13;
    sites.sites[1].decoded = Packed(13, 20, 10, 1);
    // Dragging only raises the tracking flag. The single stop and single go-to counted below both
    // come from the release.
    ASSERT_TRUE(navigation.OnHScroll(Slider::Position, kThumbTrack, 700));
    EXPECT_TRUE(navigation.sliderTracking());
    // The slider spans one hour in seconds, so it supplies minute and second alone: 12 * 60 + 34 =
    // 754 is 12:34. Hour 13 and the second run match the selected channel's decoded time.
    ASSERT_TRUE(navigation.OnHScroll(Slider::Position, kEndTrack, 12 * 60 + 34));
    EXPECT_FALSE(navigation.sliderTracking());
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(Packed(13, 12, 34, 1)));
    EXPECT_EQ(view.stops, 1);
    ASSERT_EQ(view.goTos.size(), 1u);
    EXPECT_EQ(view.goTos[0].at, At(13, 12, 34));
    EXPECT_EQ(view.goTos[0].repeated, 1);
    // Play mode survives this move, whereas going to a recorded hour leaves kPlayPause.
    EXPECT_EQ(state.playMode.load(), kPlayForward);

    // Beyond the hour: nothing reopens.
    EXPECT_TRUE(navigation.OnHScroll(Slider::Position, kEndTrack, 3600));
    // 3600 is one past the hour's last second, 3599. The notification still counts as handled, but
    // no second go-to is added.
    EXPECT_EQ(view.goTos.size(), 1u);
}

TEST_F(TimeNavigationFixture, ReleasedPositionInPanoramaGoesBackToTheEarliestTime)
{
    state.panorama = 1;
    sites.earliest = Packed(9, 3, 4);
    ASSERT_TRUE(navigation.OnHScroll(Slider::Position, kThumbTrack, 700));
    ASSERT_TRUE(navigation.OnHScroll(Slider::Position, kEndTrack, 700));
    // The released 700 is thrown away. The earliest time, 09:03:04, puts the slider at 3 * 60 + 4
    // = 184.
    EXPECT_EQ(view.slider, 3 * 60 + 4);
    EXPECT_FALSE(navigation.sliderTracking());
    EXPECT_EQ(view.stops, 0);
    EXPECT_TRUE(view.goTos.empty());
}

TEST_F(TimeNavigationFixture, CalendarHourAndMinuteButtons)
{
    current.repeated = 1;
    calendar = {23, 59, false};
    // Pressing moves the hour or minute, pulled back into range.
    EXPECT_TRUE(navigation.OnCalendarButton("Calendar_Hour_Up"));
    EXPECT_TRUE(navigation.OnCalendarButton("Calendar_Min_Up"));
    // The limits hold without wrapping or carrying: minute 59 does not turn to 0, and hour 23 does
    // not move on to the next day.
    EXPECT_EQ(calendar.hour, 23);
    EXPECT_EQ(calendar.minute, 59);
    EXPECT_TRUE(navigation.OnCalendarButton("Calendar_Hour_Down"));
    // The texts take their date from the view's calendar, 9 March, not from the current date in
    // January. Month, hour and minute are shown in two digits.
    EXPECT_EQ(view.texts, (std::map<std::string, std::string>{{"Calendar_Year", "2024"}, {"Calendar_Month", "03"},
        {"Calendar_Hour", "22"}, {"Calendar_Min", "59"}, {"CalendarDate", "03/09/2024"}}));

    // Releasing goes to the calendar's time: the hour buttons in the first
    // run of the hour, the minute buttons in the current one.
    EXPECT_TRUE(navigation.OnCalendarTimeButton("Calendar_Hour_Down"));
    EXPECT_TRUE(navigation.OnCalendarTimeButton("Calendar_Min_Up"));
    EXPECT_TRUE(calendar.dayLoaded);
    ASSERT_EQ(view.goTos.size(), 2u);
    EXPECT_EQ(view.goTos[0].at, At(22, 59, 0));
    EXPECT_EQ(view.goTos[0].repeated, 0);
    EXPECT_EQ(view.goTos[1].repeated, 1);

    // Year and month buttons pass a signed step to the view as a pair of years and months, and add
    // no go-to.
    EXPECT_TRUE(navigation.OnCalendarButton("Calendar_Year_Down"));
    EXPECT_TRUE(navigation.OnCalendarButton("Calendar_Month_Up"));
    EXPECT_EQ(view.calendarSteps, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}}));
    EXPECT_FALSE(navigation.OnCalendarButton("Calendar_Day_Up"));
    // A year button is not a time button, so its release is not handled here.
    EXPECT_FALSE(navigation.OnCalendarTimeButton("Calendar_Year_Up"));
    EXPECT_EQ(view.goTos.size(), 2u);
}

TEST_F(TimeNavigationFixture, TimeLineClickGoesToThatTimeOfTheCurrentDay)
{
    state.panorama = 1;
    ASSERT_TRUE(navigation.OnGoToPackedTime(Packed(14, 5, 30, 1)));
    EXPECT_EQ(state.panorama.load(), 0);
    EXPECT_EQ(view.stops, 1);
    // The whole packed value is stored, including the mark for the repeated run.
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(Packed(14, 5, 30, 1)));
    EXPECT_EQ(calendar.hour, 14);
    EXPECT_EQ(calendar.minute, 5);
    EXPECT_EQ(view.texts["Calendar_Hour"], "14");
    ASSERT_EQ(view.goTos.size(), 1u);
    EXPECT_EQ(view.goTos[0].at, At(14, 5, 30));
    EXPECT_EQ(view.goTos[0].repeated, 1);

    // An event's time is opened through GoToDay, unlike a click on the time line, which uses
    // GoToDateTime.
    ASSERT_TRUE(navigation.OnGoToEventTime(Packed(8, 1, 2)));
    ASSERT_EQ(view.days.size(), 1u);
    EXPECT_EQ(view.days[0].at, At(8, 1, 2));
}

TEST_F(TimeNavigationFixture, TimesThatCannotBeAreIgnored)
{
    // An hour has two slots, one for each run, so a day uses slots 0 to 47 and 48 is the first
    // that cannot exist. Within a slot, 3'600'000 ms is a full hour, one more than the largest
    // valid offset.
    for (const uint32_t packed : {kNoSlotTime, 48 * kSlotTimeHourSlot, 3 * kSlotTimeHourSlot + 3'600'000}) {
        EXPECT_FALSE(navigation.OnGoToPackedTime(packed)) << packed;
        EXPECT_FALSE(navigation.OnGoToEventTime(packed)) << packed;
    }
    EXPECT_FALSE(navigation.OnGoToEventTime(0)); // the list's empty line
    EXPECT_EQ(view.stops, 0);
    EXPECT_TRUE(view.goTos.empty());
    EXPECT_TRUE(view.days.empty());
    // Still the starting value, since a refused time must not reach the shared state.
    EXPECT_EQ(state.nTimeMs.load(), -1);
}

} // namespace
} // namespace qarn::commands
