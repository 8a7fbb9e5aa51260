/*
 * Follows a moment handed over as two packed numbers until the view goes there. A valid hand-off
 * stops playback, shows the one channel and keeps the gate busy for a wait before the day is
 * opened; an invalid one changes nothing. Transport, channel modes and hand-off share one gate,
 * state and clock, so the tests can see each block the other.
 */
#include "Viewer/shell/commands/HandOff.h"
#include "FakeChannelView.h"
#include "TransportRig.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace qarn::commands {
namespace {

struct FakeNavigation : INavigationView {
    void StopAll() override { ++stops; }
    void GoToDay(const view::GoToRequest& request) override { days.push_back(request); }
    void ReopenAtStoredTime() override { ++reopens; }

    int stops = 0;
    std::vector<view::GoToRequest> days;
    int reopens = 0;
};

// The rig is a base class, so its transport, gate and clock exist before the members below are
// built from them.
struct HandOffFixture : ::testing::Test, commandstest::TransportRig {
    HandOffFixture() : TransportRig(16) { layout.channelCount = 16; }
    void Wait(uint64_t ms) { viewtest::Advance(clock, host, ms); }

    commandstest::FakeChannelView channelView;
    FakeNavigation navigation;
    ChannelModeState layout;
    ChannelModes modes{{layout, sites, state, channelView, gate, clock}};
    HandOff handOff{{transport, modes, layout, state, times, navigation, gate, host, clock}};
};

TEST_F(HandOffFixture, ChannelAloneThenTheMomentASecondLater)
{
    state.playMode = kPlayForward;
    // The date reads as year, month, day. The time is hour, minute, second times 100 plus the
    // channel: 13450702 is 13:45:07 on channel 2.
    ASSERT_TRUE(handOff.GoToPackedDateTime(20240131, 134507 * 100 + 2));
    EXPECT_EQ(state.playMode.load(), kPlayPause);
    EXPECT_EQ(navigation.stops, 1);
    EXPECT_EQ(channelView.layouts, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(layout.screenMode, 1);
    // One millisecond short of the wait, nothing may have been opened yet.
    Wait(kHandOffWaitMs - 1);
    EXPECT_TRUE(navigation.days.empty());
    EXPECT_FALSE(transport.OnPlay()); // the wait holds the busy flag
    Wait(1);
    ASSERT_EQ(navigation.days.size(), 1u);
    EXPECT_EQ(navigation.days[0].at, (view::ViewDateTime{2024, 1, 31, 13, 45, 7, 0}));
    EXPECT_EQ(navigation.days[0].repeated, 0);
    EXPECT_FALSE(gate.busy);
}

TEST_F(HandOffFixture, ImpossibleHandOffsAreIgnored)
{
    // In turn: two channels past the last one, 15; day 32; 29 February in a common year; month 13;
    // month and day zero; hour 24; minute 60; second 60; and all zero.
    const struct {
        uint32_t date;
        uint32_t time;
    } cases[] = {
        {20240131, 134507 * 100 + 16}, {20240131, 134507 * 100 + 99}, {20240132, 134507 * 100},
        {20230229, 134507 * 100}, {20241301, 134507 * 100}, {20240000, 134507 * 100}, {20240131, 244507 * 100},
        {20240131, 136007 * 100}, {20240131, 134560 * 100}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(handOff.GoToPackedDateTime(c.date, c.time)) << c.date << " " << c.time;
    }
    // Lets the full wait pass, so a request that was merely delayed would show up too.
    Wait(kHandOffWaitMs);
    EXPECT_EQ(navigation.stops, 0);
    EXPECT_TRUE(channelView.layouts.empty());
    EXPECT_TRUE(navigation.days.empty());
    // The upper limits still pass: a real leap day, the last second of the day and channel 15.
    EXPECT_TRUE(handOff.GoToPackedDateTime(20240229, 235959 * 100 + 15));
}

TEST_F(HandOffFixture, ReopenNowCarriesTheDaylightFlag)
{
    clock.SetLocalTime({2024, 7, 3, 1, 10, 20, 30, 0, true});
    times.atEnd = 2;
    // With 1 the view goes to the clock's present time at once, without the wait. The daylight
    // flag becomes repeated = 1 and the end marker is reset. With 0, below, the view reopens at
    // its stored time instead.
    handOff.OnReopen(1);
    ASSERT_EQ(navigation.days.size(), 1u);
    EXPECT_EQ(navigation.days[0].at, (view::ViewDateTime{2024, 7, 1, 10, 20, 30, 0}));
    EXPECT_EQ(navigation.days[0].repeated, 1);
    EXPECT_EQ(times.atEnd, 0);
    handOff.OnReopen(0);
    EXPECT_EQ(navigation.reopens, 1);
}

} // namespace
} // namespace qarn::commands
