/*
 * Drives the transport commands over four fake channels and checks what each press sends, as pairs
 * of command and parameter, and what it leaves in the shared state and the view. Most commands
 * close the gate for kTransportWaitMs, and presses made in that time are refused. Tests therefore
 * move the fake clock with Wait between presses, and clear the sent lists when only the next press
 * matters.
 */
#include "Viewer/shell/commands/TransportCommands.h"
#include "FakeTransportView.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <utility>

namespace qarn::commands {
namespace {

using Command = std::pair<int, uint32_t>;

// Four channels, the first three open, a fake clock driving the waits.
struct TransportFixture : ::testing::Test {
    TransportFixture()
    {
        for (int n = 0; n < 3; ++n) {
            sites.sites[static_cast<size_t>(n)].open = true;
        }
    }
    // The commands a channel got, crop-off commands left out.
    std::vector<Command> Sent(int channel)
    {
        std::vector<Command> sent;
        for (const Command& c : sites.sites[static_cast<size_t>(channel)].commands) {
            if (c.first != kCommandZoomCropOff) {
                sent.push_back(c);
            }
        }
        return sent;
    }
    void ClearSent()
    {
        for (auto& site : sites.sites) {
            site.commands.clear();
        }
    }
    // Moves the clock and the timer host together. Timers that fall due run before this returns,
    // so the gate can be read straight after.
    void Wait(uint64_t ms) { viewtest::Advance(clock, host, ms); }

    viewtest::FakeSiteTable sites{4};
    PlayState state;
    view::ViewTimes times;
    commandstest::FakeTransportView view;
    CommandGate gate;
    platform::FakeClock clock;
    ClockTimerHost host{clock};
    // Declared last because it is built from all the members above.
    TransportCommands commands{{sites, state, times, view, gate, host, clock}};
};

TEST_F(TransportFixture, PlayCommandsPerSpeedInBothLayouts)
{
    // With the skin, the fast commands 16 and 17 begin at speed 2, and speed 3 changes their
    // parameter to 1. Without it they begin at speed 3 with parameter 0, so speed 2 still gives
    // plain play.
    const struct {
        bool skin;
        int speed;
        Command forward;
        Command backward;
    } cases[] = {
        {true, -3, {14, 1}, {15, 0}}, {true, 0, {14, 1}, {15, 0}}, {true, 1, {14, 1}, {15, 0}},
        {true, 2, {16, 0}, {17, 0}}, {true, 3, {16, 1}, {17, 1}},
        {false, -3, {14, 1}, {15, 0}}, {false, 1, {14, 1}, {15, 0}}, {false, 2, {14, 1}, {15, 0}},
        {false, 3, {16, 0}, {17, 0}},
    };
    for (const auto& c : cases) {
        state.bSkin = c.skin ? 1 : 0;
        state.speed = c.speed;
        ClearSent();
        ASSERT_TRUE(commands.OnPlay());
        // Lets the gate open again; otherwise OnBackPlay below would be refused.
        Wait(kTransportWaitMs);
        EXPECT_EQ(Sent(1), (std::vector<Command>{c.forward})) << "skin " << c.skin << " speed " << c.speed;
        EXPECT_TRUE(Sent(3).empty()) << "a closed channel is not played";
        ClearSent();
        ASSERT_TRUE(commands.OnBackPlay());
        Wait(kTransportWaitMs);
        EXPECT_EQ(Sent(1), (std::vector<Command>{c.backward})) << "skin " << c.skin << " speed " << c.speed;
        EXPECT_EQ(state.playMode.load(), kPlayBackward);
    }
}

TEST_F(TransportFixture, SecondPlayWithinTheWaitIsDropped)
{
    // For this stream the buttons are updated when the wait ends rather than at the press, hence 0
    // updates now and 1 later.
    state.makerH264 = 1;
    ASSERT_TRUE(commands.OnPlay());
    EXPECT_TRUE(gate.busy);
    EXPECT_EQ(view.buttonUpdates, 0);
    // Stops one millisecond short of the end, so the gate is still closed for the two presses that
    // follow.
    Wait(kTransportWaitMs - 1);
    EXPECT_FALSE(commands.OnPlay());
    EXPECT_FALSE(commands.OnBackStep());
    EXPECT_EQ(Sent(0).size(), 1u);
    Wait(1);
    EXPECT_FALSE(gate.busy);
    EXPECT_EQ(view.buttonUpdates, 1); // after the wait, for the H.264 stream
    EXPECT_TRUE(commands.OnPlay());
    // The list was not cleared, so it holds the first and the third press; the refused ones added
    // nothing.
    EXPECT_EQ(Sent(0).size(), 2u);
    EXPECT_EQ(view.states.back(), 1);
    EXPECT_FALSE(view.groups[ButtonGroup::Calendar]);
    EXPECT_TRUE(view.groups[ButtonGroup::Backward]);
}

TEST_F(TransportFixture, CommandsTurnZoomCropOffAndClearTheEdgeMarks)
{
    // Marks left by an earlier jump to the start or end. Playing moves away from the edge, so both
    // must be cleared.
    times.atStart = 2;
    times.atEnd = 1;
    ASSERT_TRUE(commands.OnFastBackPlay());
    EXPECT_EQ(times.atStart, 0);
    EXPECT_EQ(times.atEnd, 0);
    EXPECT_EQ(view.zoomCropReleases, 1);
    // Channel 3 is closed, and its list shows the difference: crop-off reaches closed channels
    // too, the play command does not.
    EXPECT_EQ(sites.sites[3].commands, (std::vector<Command>{{kCommandZoomCropOff, 0}})); // every channel
    EXPECT_EQ(Sent(2), (std::vector<Command>{{17, 0}}));
    EXPECT_EQ(state.playMode.load(), kPlayFastBackward);
    EXPECT_EQ(view.states.back(), 4);
    EXPECT_TRUE(view.groups[ButtonGroup::Forward]);
    Wait(kTransportWaitMs);
    ClearSent();
    ASSERT_TRUE(commands.OnFastPlay());
    EXPECT_EQ(Sent(2), (std::vector<Command>{{16, 0}}));
    EXPECT_EQ(state.playMode.load(), kPlayFastForward);
    EXPECT_EQ(view.states.back(), 3);
}

TEST_F(TransportFixture, GoEndTwiceWithinASecondMovesOnce)
{
    state.playMode = kPlayForward;
    ASSERT_TRUE(commands.OnGoEnd());
    // True stands for the end and false for the start.
    EXPECT_EQ(view.edges, std::vector<bool>{true});
    EXPECT_EQ(state.playMode.load(), kPlayPause);
    EXPECT_EQ(commands.boundary(), Boundary::End);
    EXPECT_EQ(times.atEnd, 1);
    EXPECT_FALSE(view.groups[ButtonGroup::Forward]);
    Wait(999);
    // The refused presses do not restart the second. It counts from the accepted OnGoEnd, so 999
    // ms and 1 ms more are enough, and both directions share it.
    EXPECT_FALSE(commands.OnGoEnd());
    EXPECT_FALSE(commands.OnGoStart());
    EXPECT_EQ(view.edges.size(), 1u);
    Wait(1);
    EXPECT_TRUE(commands.OnGoStart());
    EXPECT_EQ(view.edges, (std::vector<bool>{true, false}));
    EXPECT_EQ(commands.boundary(), Boundary::Start);
    EXPECT_FALSE(view.groups[ButtonGroup::Backward]);
}

TEST_F(TransportFixture, ForwardStepAfterBackwardStepEmptiesTheBuffersOnce)
{
    ASSERT_TRUE(commands.OnBackStep());
    EXPECT_EQ(view.bufferClears, 1);
    EXPECT_EQ(state.reverseRead.load(), 1);
    Wait(kTransportWaitMs);
    const int before = view.bufferClears;
    ASSERT_TRUE(commands.OnForwardStep());
    // The step finds reverseRead still set by the backward step, empties the buffers and resets
    // it. The next forward step sees no change of direction and leaves the buffers alone.
    EXPECT_EQ(view.bufferClears - before, 1);
    EXPECT_EQ(state.reverseRead.load(), 0);
    EXPECT_EQ(state.playMode.load(), kPlayStepForward);
    EXPECT_EQ(Sent(0).back(), (Command{18, 0}));
    Wait(kTransportWaitMs);
    ASSERT_TRUE(commands.OnForwardStep());
    EXPECT_EQ(view.bufferClears - before, 1);
}

TEST_F(TransportFixture, RepeatedStepsMoveTheLaggingChannel)
{
    sites.sites[0].decoded = 5000;
    sites.sites[1].decoded = 3000;
    sites.sites[2].decoded = 4000;
    sites.sites[3].decoded = 1000; // closed: never stepped
    // The first step enters step mode and its commands are cleared away. The choice of a single
    // channel is made from the second step on.
    ASSERT_TRUE(commands.OnForwardStep());
    Wait(kTransportWaitMs);
    ClearSent();
    ASSERT_TRUE(commands.OnForwardStep());
    EXPECT_FALSE(gate.busy); // a repeated step does not wait
    // Channel 1 has the earliest time among the open channels, 3000, so it is the one to catch up.
    EXPECT_EQ(Sent(1), (std::vector<Command>{{18, 0}}));
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_TRUE(Sent(3).empty());

    ASSERT_TRUE(commands.OnBackStep());
    Wait(kTransportWaitMs);
    ClearSent();
    ASSERT_TRUE(commands.OnBackStep());
    // Going backward, the channel that lags is the one with the latest time: channel 0 at 5000.
    EXPECT_EQ(Sent(0), (std::vector<Command>{{19, 0}}));
    EXPECT_TRUE(Sent(1).empty());

    // With no channel open there is none to choose, yet the step is still accepted and sends
    // nothing.
    for (auto& site : sites.sites) {
        site.open = false;
    }
    ClearSent();
    EXPECT_TRUE(commands.OnBackStep());
    EXPECT_EQ(state.playMode.load(), kPlayStepBackward);
    EXPECT_TRUE(Sent(0).empty());
}

TEST_F(TransportFixture, PauseTakesThePositionFromTheChannels)
{
    // Each hour takes two slots, so the first term is the start of hour 10. Pausing forward play
    // uses the earliest time, and 12:34 within the hour gives slider position 754.
    sites.earliest = 2 * kSlotTimeHourSlot * 10 + 12 * 60000 + 34 * 1000;
    sites.latest = 2 * kSlotTimeHourSlot * 10 + 50 * 60000 + 1000;
    state.playMode = kPlayForward;
    commands.OnPause();
    EXPECT_EQ(view.slider, 12 * 60 + 34);
    // Pause also goes to channel 3, although it is closed.
    EXPECT_EQ(Sent(3), (std::vector<Command>{{10, 0}}));
    EXPECT_EQ(state.playMode.load(), kPlayPause);
    EXPECT_TRUE(view.groups[ButtonGroup::Calendar]);

    // After backward play the latest time counts instead: 50:01 is position 3001.
    state.playMode = kPlayBackward;
    commands.OnPause();
    EXPECT_EQ(view.slider, 50 * 60 + 1);

    sites.latest = kNoSlotTime; // keeps the last position
    state.playMode = kPlayBackward;
    commands.OnPause();
    EXPECT_EQ(view.slider, 50 * 60 + 1);
}

TEST_F(TransportFixture, SpeedRestartsNormalPlayWithTheSelectedChannelHeard)
{
    state.playMode = kPlayForward;
    state.nVolume = 7000;
    view.selected = 2;
    // Position 3 is speed 0, normal speed. Play is paused and started again, and the selected
    // channel 2 gets the volume.
    ASSERT_TRUE(commands.SetSpeed(3));
    EXPECT_EQ(sites.sites[2].volume, 7000);
    EXPECT_EQ(sites.sites[0].volume, -1);
    EXPECT_EQ(state.playMode.load(), kPlayForward);
    EXPECT_EQ(Sent(0), (std::vector<Command>{{10, 0}, {14, 1}}));
    EXPECT_EQ(view.speedText, "x   1  ");
    Wait(kTransportWaitMs);

    ClearSent();
    ASSERT_TRUE(commands.SetSpeed(6));
    EXPECT_EQ(state.speed.load(), 3);
    EXPECT_TRUE(Sent(0).empty()); // only the clocks are joined
    EXPECT_EQ(view.speedText, "x   8  ");
    // Positions run from 0 to 6, for speeds -3 to 3. Position 7 is refused and the speed stays at
    // 3.
    EXPECT_FALSE(commands.SetSpeed(7));
    EXPECT_EQ(state.speed.load(), 3);
}

TEST(SpeedText, PerSpeedAndInJapanese)
{
    // Indexed by speed + 3, so the first text belongs to speed -3.
    const char* texts[] = {"x1/8  ", "x1/4  ", "x1/2  ", "x   1  ", "x   2  ", "x   4  ", "x   8  "};
    const StringTable strings = [](int id) { return id == kMidSpeedString ? "Mid" : "High"; };
    for (int speed = -3; speed <= 3; ++speed) {
        EXPECT_EQ(SpeedText(speed, false, strings), texts[speed + 3]);
    }
    // In Japanese, speeds 2 and 3 take their text from the string table, while speed 1 keeps its
    // number.
    EXPECT_EQ(SpeedText(1, true, strings), "x   2  ");
    EXPECT_EQ(SpeedText(2, true, strings), "Mid");
    EXPECT_EQ(SpeedText(3, true, strings), "High");
    EXPECT_EQ(SpeedText(4, false, strings), "");
}

} // namespace
} // namespace qarn::commands
