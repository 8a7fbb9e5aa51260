/*
 * Tests the periodic refresh of the view, from the timers that trigger it to the calls that reach
 * the screen. RunRefresh reads the sites, the play state and the view times, moves the current
 * time and returns an outcome; ShowRefreshOutcome turns that outcome into screen calls, and
 * ArmStallRecovery turns its stalled channels into one-shot timers. Most tests are tables of cases
 * with fresh objects for each row, because a refresh changes the view times it is given. A fake
 * clock drives the timer tests, so their times are exact. The layout and progress figures used at
 * start are checked as well.
 */
#include "Viewer/shell/view/RefreshScreen.h"
#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/SiteStart.h"
#include "Viewer/shell/view/ViewTimers.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qarn::view {
namespace {

using viewtest::Advance;
using viewtest::FakeSite;
using viewtest::FakeSiteTable;

// Builds a slot time outside the repeated hour, with zero milliseconds.
SlotTime At(int hour, int minute, int second)
{
    SlotTime t = 0;
    ComposeTimeMs(hour, minute, second, 0, 0, t);
    return t;
}

TEST(ViewTimers, ArmingAgainRestartsThePeriod)
{
    qarn::platform::FakeClock clock;
    ClockTimerHost host(clock);
    std::vector<std::pair<int, uint64_t>> fired;
    // The callback has to reach the timers object that is being constructed with it, so it goes
    // through a pointer set right afterwards. No tick can come before the clock is advanced.
    ViewTimers* self = nullptr;
    ViewTimers timers(host, [&](int id) {
        // The fake clock starts at 1000, so the subtraction gives the time since the start of the
        // test.
        fired.emplace_back(id, clock.TickMs64() - 1000);
        if (id == kSkinStartTimer) {
            self->Kill(id); // a one-shot timer kills itself in its tick
        }
    });
    self = &timers;
    ASSERT_TRUE(timers.Arm(kRefreshTimer, 1000));
    ASSERT_TRUE(timers.Arm(kSkinStartTimer, 100));
    Advance(clock, host, 900);
    // Armed again at 900, the refresh timer is next due at 1900. Had the first period gone on, it
    // would have fired at 1000.
    ASSERT_TRUE(timers.Arm(kRefreshTimer, 1000));
    Advance(clock, host, 1100);
    const std::vector<std::pair<int, uint64_t>> expected{{kSkinStartTimer, 100}, {kRefreshTimer, 1900}};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(timers.IsArmed(kSkinStartTimer));
    EXPECT_TRUE(timers.IsArmed(kRefreshTimer));
    timers.Kill(kRefreshTimer);
    // A killed timer stays silent: two more periods pass and the list keeps its two entries.
    Advance(clock, host, 2000);
    EXPECT_EQ(fired.size(), 2u);
}

// A channel counts as stalled when all of these hold: play mode 14, 16 or 18, live end set,
// nothing queued, a source present, an empty video queue, and a read time less than 100 ms ahead
// of the drawn time. The rows with 99 and 100 ms fix that limit, and -500 shows that a read time
// behind the drawn one counts too. Each of the other rows breaks one condition.
TEST(RefreshTick, StallTestInForwardPlayOnly)
{
    const struct {
        int mode;
        bool liveEnd;
        int queued;
        bool source;
        int gapMs;
        bool videoQueueEmpty;
        bool stalled;
    } cases[] = {
        {14, true, 0, true, 50, true, true}, {16, true, 0, true, 99, true, true}, {18, true, 0, true, -500, true, true},
        {15, true, 0, true, 50, true, false}, {17, true, 0, true, 50, true, false}, {13, true, 0, true, 50, true, false},
        {19, true, 0, true, 50, true, false}, {14, false, 0, true, 50, true, false}, {14, true, 3, true, 50, true, false},
        {14, true, 0, false, 50, true, false}, {14, true, 0, true, 100, true, false}, {14, true, 0, true, 50, false, false},
    };
    for (const auto& c : cases) {
        FakeSiteTable sites(4);
        FakeSite& site = sites.sites[2];
        site.liveEnd = c.liveEnd;
        site.queued = c.queued;
        site.source = c.source;
        site.drawnTime = At(9, 10, 0);
        // Adding in signed 64 bits lets the gap of -500 ms give an earlier time.
        site.readTime = static_cast<SlotTime>(static_cast<int64_t>(site.drawnTime) + c.gapMs);
        site.videoQueueEmpty = c.videoQueueEmpty;
        // Only channel 2 may have a source, so no other channel can get into the stalled list.
        for (FakeSite& other : sites.sites) {
            other.source = &other == &site ? c.source : false;
        }
        PlayState state;
        state.playMode = c.mode;
        ViewTimes times;
        const RefreshOutcome outcome = RunRefresh(sites, state, times);
        EXPECT_EQ(outcome.stalledChannels, c.stalled ? std::vector<int>{2} : std::vector<int>{})
            << "mode " << c.mode << " live end " << c.liveEnd << " queued " << c.queued << " gap " << c.gapMs;
    }
}

// The pause comes in each tested mode but 13, while the side to disable depends on mode and speed.
// Mode 14 disables forward at speeds 0 and 2 but not at 3, and mode 18 does so even at 3. Mode 15
// disables backward at -3 but not at 3, mode 19 does so at 3, and modes 16 and 17 disable neither
// side.
TEST(RefreshTick, EndOfRecordingsPausesAndDisablesBelowTopSpeed)
{
    const struct {
        int mode;
        int speed;
        bool pause;
        TransportSide side;
    } cases[] = {
        {14, 0, true, TransportSide::Forward}, {14, 2, true, TransportSide::Forward}, {14, 3, true, TransportSide::None},
        {18, 3, true, TransportSide::Forward}, {16, 0, true, TransportSide::None}, {15, -3, true, TransportSide::Backward},
        {15, 3, true, TransportSide::None}, {19, 3, true, TransportSide::Backward}, {17, 1, true, TransportSide::None},
        {13, 0, false, TransportSide::None},
    };
    for (const auto& c : cases) {
        FakeSiteTable sites(4);
        sites.sites[0].open = sites.sites[3].open = true;
        sites.sites[0].atEnd = sites.sites[3].atEnd = true;
        sites.sites[1].atEnd = false; // closed channels do not count
        PlayState state;
        state.playMode = c.mode;
        state.speed = c.speed;
        ViewTimes times;
        const RefreshOutcome outcome = RunRefresh(sites, state, times);
        EXPECT_EQ(outcome.pause, c.pause) << "mode " << c.mode << " speed " << c.speed;
        EXPECT_EQ(outcome.disableSide, c.side) << "mode " << c.mode << " speed " << c.speed;
    }
    // With no channel open the answer is false, so an empty view does not pause itself. One
    // channel at its end is not enough while another open one still has pictures.
    FakeSiteTable sites(4);
    EXPECT_FALSE(AllOpenSitesAtEnd(sites));
    sites.sites[0].open = sites.sites[1].open = true;
    sites.sites[0].atEnd = true;
    EXPECT_FALSE(AllOpenSitesAtEnd(sites));
}

// Mode 14 takes the earliest site time unless the current time is already later; mode 15 takes the
// latest. Mode 13 takes the nearest time, then the earliest, then the latest, and keeps the
// current time if none exists. A start or end value of 2 in mode 13 selects the earliest or latest
// time, while a value of 1 leaves the time alone and draws no clock.
TEST(RefreshTick, CurrentTimeAndSlider)
{
    const SlotTime early = At(9, 12, 30);
    const SlotTime late = At(9, 40, 5);
    const SlotTime last = At(9, 1, 0);
    const struct {
        int mode;
        int atStart;
        int atEnd;
        SlotTime current;
        SlotTime earliest;
        SlotTime latest;
        SlotTime nearest;
        SlotTime expected;
        bool drawn;
    } cases[] = {
        {14, 0, 0, last, early, late, kNoSlotTime, early, true},
        {14, 0, 0, late, early, late, kNoSlotTime, late, true}, // never moves back
        {16, 0, 0, last, kNoSlotTime, late, kNoSlotTime, last, true},
        {15, 0, 0, last, early, late, kNoSlotTime, late, true},
        {17, 0, 0, last, early, kNoSlotTime, kNoSlotTime, last, true},
        {13, 0, 0, last, early, late, At(9, 20, 0), At(9, 20, 0), true},
        {13, 0, 0, last, early, late, kNoSlotTime, early, true},
        {13, 0, 0, last, kNoSlotTime, late, kNoSlotTime, late, true},
        {13, 0, 0, last, kNoSlotTime, kNoSlotTime, kNoSlotTime, last, true},
        {13, 0, 2, last, early, late, kNoSlotTime, late, true},
        {13, 2, 0, last, early, late, kNoSlotTime, early, true},
        {13, 1, 0, last, early, late, kNoSlotTime, last, false},
        {14, 0, 1, last, early, late, kNoSlotTime, last, false},
    };
    for (const auto& c : cases) {
        FakeSiteTable sites(4);
        sites.earliest = c.earliest;
        sites.latest = c.latest;
        sites.nearest = c.nearest;
        PlayState state;
        state.playMode = c.mode;
        // 09:19:00 is a result in none of the rows, so a refresh that copied the stored time would
        // be noticed.
        state.nTimeMs = static_cast<int32_t>(At(9, 19, 0));
        ViewTimes times;
        times.currentTime = c.current;
        times.atStart = c.atStart;
        times.atEnd = c.atEnd;
        const RefreshOutcome outcome = RunRefresh(sites, state, times);
        const auto row = ::testing::Message() << "mode " << c.mode << " start " << c.atStart << " end " << c.atEnd;
        EXPECT_EQ(times.currentTime, c.expected) << row;
        EXPECT_EQ(outcome.drawClock, c.drawn) << row;
        // The last good time receives the current time as it was before this refresh, even when
        // the clock is not drawn.
        EXPECT_EQ(times.lastGoodTime, c.current) << row;
        // The slider counts seconds within the hour, so 09:12:30 gives 12 * 60 + 30 = 750. In mode
        // 13 the clock may be drawn, but the slider gets no position.
        if (c.drawn && c.mode != 13) {
            int h = 0, m = 0, s = 0, ms = 0, r = 0;
            SplitTimeValue(c.expected, h, m, s, ms, r);
            EXPECT_EQ(outcome.sliderPosition, m * 60 + s) << row;
        } else {
            EXPECT_FALSE(outcome.sliderPosition) << row;
        }
    }
}

TEST(RefreshTick, NothingWhileTheSliderIsDragged)
{
    FakeSiteTable sites(4);
    sites.sites[1].open = true;
    sites.sites[1].atEnd = true;
    sites.sites[1].liveEnd = true;
    sites.earliest = At(9, 30, 0);
    PlayState state;
    state.playMode = kPlayForward;
    // Each pass sets exactly one of the two flags, which shows that either alone skips the
    // refresh. The site is set up at its end and with a time to show, so a refresh that ran would
    // pause and move the clock.
    for (const bool dragging : {true, false}) {
        ViewTimes times;
        times.sliderTracking = dragging;
        times.timeLineBusy = !dragging;
        const RefreshOutcome outcome = RunRefresh(sites, state, times);
        EXPECT_TRUE(outcome.skipped);
        EXPECT_FALSE(outcome.pause);
        EXPECT_TRUE(outcome.stalledChannels.empty());
        EXPECT_EQ(times.currentTime, 0u);
    }
}

// The refresh finds the stall by 1000 ms and arms the channel's own timer. At 1999 ms nothing has
// been signalled; at 2000 ms the site is signalled once, its live end is cleared and the timer is
// gone. In modes 13, 15, 17 and 19 the timer is never armed.
TEST(RefreshTick, StalledChannelIsWokenOneSecondLater)
{
    for (const int mode : {13, 14, 15, 16, 17, 18, 19}) {
        qarn::platform::FakeClock clock;
        ClockTimerHost host(clock);
        FakeSiteTable sites(8);
        FakeSite& site = sites.sites[5];
        site.liveEnd = true;
        site.readTime = site.drawnTime = At(10, 0, 0);
        PlayState state;
        state.playMode = mode;
        ViewTimes times;
        ViewTimers* self = nullptr;
        ViewTimers timers(host, [&](int id) {
            if (id == kRefreshTimer) {
                ArmStallRecovery(*self, RunRefresh(sites, state, times).stalledChannels);
                return;
            }
            // Any id other than the refresh timer's is handled as a stall timer, with the play
            // mode read at the moment it fires.
            OnStallTimer(*self, sites, id, state.playMode.load());
        });
        self = &timers;
        timers.Arm(kRefreshTimer, kRefreshPeriodMs);
        Advance(clock, host, 1000);
        const bool forward = mode == 14 || mode == 16 || mode == 18;
        EXPECT_EQ(timers.IsArmed(StallTimerOf(5)), forward) << mode;
        Advance(clock, host, 999);
        EXPECT_EQ(site.stallSignals, 0) << mode;
        Advance(clock, host, 1);
        EXPECT_EQ(site.stallSignals, forward ? 1 : 0) << mode;
        EXPECT_EQ(site.liveEnd, !forward) << mode;
        EXPECT_FALSE(timers.IsArmed(StallTimerOf(5))) << mode;
    }
}

// Eight channels need nine sites; the other tested counts need as many sites as channels. Progress
// is (index + 1) * 100 / channels in whole numbers, so the first of eight gives 12.
TEST(SiteStart, SitesProgressAndFirstLayout)
{
    const struct {
        int channels;
        int sites;
    } counts[] = {{8, 9}, {4, 4}, {16, 16}, {32, 32}, {1, 1}};
    for (const auto& c : counts) {
        EXPECT_EQ(SitesToInitialize(c.channels), c.sites) << c.channels;
    }
    EXPECT_EQ(InitProgress(0, 8), 12);
    EXPECT_EQ(InitProgress(7, 8), 100);
    EXPECT_EQ(InitProgress(8, 8), 112); // the ninth site: 900 / 8

    // A channel from the command line opens alone in mode 1. Channel 20 is outside the 16 channels
    // and falls back to 0; without the command line the given mode is kept and the channel is 0.
    const StartLayout fromCommandLine = StartLayoutOf(true, 5, 16, 16);
    EXPECT_EQ(fromCommandLine.mode, 1);
    EXPECT_EQ(fromCommandLine.channel, 5);
    EXPECT_EQ(StartLayoutOf(true, 20, 16, 16).channel, 0);
    const StartLayout plain = StartLayoutOf(false, 5, 9, 8);
    EXPECT_EQ(plain.mode, 9);
    EXPECT_EQ(plain.channel, 0);
}

// Writes each screen call as a line of text in one list, so that a single comparison covers both
// the values and the order of the calls.
struct RecordingScreen : IRefreshScreen {
    void Pause() override { calls.push_back("pause"); }
    void ApplyControls(const ControlStates& states) override
    {
        for (const auto& [control, enabled] : states.enabled)
            calls.push_back(std::string(enabled ? "enable " : "disable ") + SkinName(control));
    }
    void SetPosition(int position) override { calls.push_back("slider " + std::to_string(position)); }
    void DrawClock(SlotTime t) override { calls.push_back("clock " + std::to_string(t)); }
    std::vector<std::string> calls;
};

// Every open channel met the end in forward play below the top speed: the
// view pauses, disables the forward buttons, moves the slider and draws the
// clock, in that order. At the top speed it only pauses; a skipped refresh
// changes nothing.
TEST(RefreshScreen, TheOutcomeReachesTheScreenInOrder)
{
    const auto show = [](int mode, int speed, bool tracking) {
        FakeSiteTable sites(4);
        sites.sites[0].open = true;
        sites.sites[0].atEnd = true;
        sites.earliest = At(9, 10, 5);
        PlayState state;
        state.playMode = mode;
        state.speed = speed;
        ViewTimes times;
        times.sliderTracking = tracking;
        RecordingScreen screen;
        const RefreshOutcome outcome = RunRefresh(sites, state, times);
        // The current time is read after RunRefresh has moved it to 09:10:05; passed any earlier
        // it would still be 0.
        ShowRefreshOutcome(outcome, times.currentTime, screen);
        return screen.calls;
    };
    const std::string clock = "clock " + std::to_string(At(9, 10, 5));
    // The slider stands at 10 * 60 + 5 = 605 for 09:10:05.
    EXPECT_EQ(show(kPlayForward, 0, false),
        (std::vector<std::string>{"pause", "disable Forward_Play", "disable Fast_Forward", "disable Forward_Step",
            "disable Go_End", "slider 605", clock}));
    EXPECT_EQ(show(kPlayForward, 3, false), (std::vector<std::string>{"pause", "slider 605", clock}));
    EXPECT_TRUE(show(kPlayForward, 0, true).empty());
}

} // namespace
} // namespace qarn::view
