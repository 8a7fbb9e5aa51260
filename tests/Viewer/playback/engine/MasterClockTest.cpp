// The time combinations over all channels, the master clock's tick and the
// processor-load throttle.

#include "FakeChannel.h"

#include "Viewer/playback/engine/ChannelTimes.h"
#include "Viewer/playback/engine/LoadThrottle.h"
#include "Viewer/playback/engine/MasterClock.h"
#include "Viewer/state/PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using enginetest::FakeChannel;
using namespace qarn::engine;

struct Clocked : ::testing::Test {
    PlayState playState;
    EngineWords words;
    MasterClock master{playState, words};
    std::array<FakeChannel, 3> fakes;
    std::array<IClockedChannel*, 4> table{&fakes[0], &fakes[1], &fakes[2], nullptr};

    Clocked()
    {
        playState.playMode = 14;
        playState.skinDialogCount = 1;
        playState.screenMode = 4;
        for (FakeChannel& f : fakes) {
            f.clock = 10000;
            f.video = 10000;
            f.shown = 9960;
        }
    }
    void Tick() { master.OnTick(table); }
};

TEST_F(Clocked, NoOpenSiteGivesNothingAndTickChangesNothing)
{
    for (FakeChannel& f : fakes)
        f.open = false;
    EXPECT_EQ(GetMaxTime(table, TimeKind::Clock), kNoSlotTime);
    EXPECT_EQ(GetMinTime(table, TimeKind::Video), kNoSlotTime);
    EXPECT_EQ(GetActiveSiteByLatest(table), -1);
    EXPECT_EQ(GetActiveSiteByEarliest(table), -1);
    EXPECT_EQ(GetNearestTime(table, 0), kNoSlotTime);
    EXPECT_EQ(GetLaggingVideoTime(table), kNoSlotTime);
    EXPECT_EQ(GetLeadingVideoTime(table), kNoSlotTime);
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 10000u);
}

TEST_F(Clocked, CombinationsDoNotDependOnOrderOrOnMissingValues)
{
    const SlotTime shown[] = {kNoSlotTime, 5000, 7000};
    std::array<int, 3> order{0, 1, 2};
    do {
        for (int i = 0; i < 3; ++i) {
            fakes[static_cast<size_t>(i)].shown = shown[order[static_cast<size_t>(i)]];
            fakes[static_cast<size_t>(i)].clock = shown[order[static_cast<size_t>(i)]];
        }
        EXPECT_EQ(GetMaxTime(table, TimeKind::Shown), 7000u);
        EXPECT_EQ(GetMinTime(table, TimeKind::Clock), 5000u);
        EXPECT_EQ(GetNearestTime(table, 6000), 7000u);
        EXPECT_EQ(GetNearestTime(table, 8000), kNoSlotTime);
        const int latest = GetActiveSiteByLatest(table);
        const int earliest = GetActiveSiteByEarliest(table);
        EXPECT_EQ(fakes[static_cast<size_t>(latest)].shown, 7000u);
        EXPECT_EQ(fakes[static_cast<size_t>(earliest)].shown, 5000u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Clocked, EndFlagsLeaveChannelsOutOfTheirSide)
{
    fakes[0].clock = 1000;
    fakes[0].noNext = true;
    fakes[2].clock = 90000;
    fakes[2].noPrev = true;
    EXPECT_EQ(GetMinTime(table, TimeKind::Clock), 10000u);
    EXPECT_EQ(GetMaxTime(table, TimeKind::Clock), 10000u);
}

struct StepCase {
    int mode;
    int speed;
    int pace;
    SlotTime expected;
};

TEST_F(Clocked, StepsBySpeedAndPaceAdjustment)
{
    playState.screenMode = 4;
    const StepCase cases[] = {
        {14, -3, 0, 10002}, {14, -2, 0, 10003}, {14, -1, 0, 10007}, {14, 0, 0, 10015}, {14, 0, -5, 10010},
        {15, 0, -5, 9985}, {15, -1, -2, 9995}, {15, -3, 0, 9998},
    };
    for (const StepCase& c : cases) {
        playState.playMode = c.mode;
        playState.speed = c.speed;
        words.paceAdjustment = c.pace;
        for (FakeChannel& f : fakes) {
            f.clock = 10000;
            f.video = 10000;
            f.shown = 10000;
        }
        Tick();
        for (const FakeChannel& f : fakes)
            EXPECT_EQ(f.clock, c.expected) << c.mode << " " << c.speed << " " << c.pace;
    }
}

TEST_F(Clocked, FastSpeedsHoldWithinTwoSecondsOfTheSlowestPicture)
{
    playState.speed = 3;
    fakes[0].video = 20000;
    fakes[1].video = 30000;
    fakes[2].video = 40000;
    fakes[0].clock = 10000;
    Tick();
    // Held up to 18 s, then one step of 90 ms; the others joined to it.
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 18090u);
}

struct SkinlessCase {
    int mode;
    int speed;
    SlotTime clock;
    SlotTime video;
    SlotTime expected;
};

// Without a skin the clocks step as they do with one: the faster speeds
// keep their pace (not the decoder's) and backward play moves on to the
// next picture two seconds below the clock.
TEST_F(Clocked, ClocksStepAlikeWithAndWithoutASkin)
{
    const SkinlessCase cases[] = {
        {14, 2, 10000, 10000, 10060}, {14, 3, 10000, 10500, 10090}, {15, 2, 10000, 10000, 9940},
        {15, 3, 10000, 10000, 9910}, {17, 0, 50000, 48000, 48000}, {16, 0, 10000, 12000, 12000},
    };
    for (int skin : {0, 1}) {
        for (const SkinlessCase& c : cases) {
            playState.playMode = c.mode;
            playState.speed = c.speed;
            playState.skinDialogCount = skin;
            for (FakeChannel& f : fakes) {
                f.clock = c.clock;
                f.video = c.video;
                f.shown = c.video - 1000;
            }
            Tick();
            for (const FakeChannel& f : fakes)
                EXPECT_EQ(f.clock, c.expected) << c.mode << " " << c.speed << " skin " << skin;
        }
    }
}

struct HoldCase {
    int mode;
    int speed;
    int skin;
};

// After a change of play mode a channel's clock is stopped until its window
// paces a picture of the new direction: the holds of the fast speeds leave
// it stopped (backwards it would start two seconds above the latest picture,
// forwards two seconds behind the slowest) while the running clocks are held.
TEST_F(Clocked, HoldsLeaveAStoppedClockToItsWindow)
{
    const HoldCase cases[] = {{15, 2, 1}, {15, 3, 0}, {17, 0, 1}, {17, 0, 0}, {14, 2, 1}, {16, 0, 1}};
    for (const HoldCase& c : cases) {
        playState.playMode = c.mode;
        playState.speed = c.speed;
        playState.skinDialogCount = c.skin;
        const bool backward = c.mode == 15 || c.mode == 17;
        fakes[0].video = 10000;
        fakes[1].video = 10500;
        fakes[2].video = 11000;
        fakes[0].clock = backward ? 20000 : 1000;
        fakes[1].clock = kNoSlotTime;
        fakes[2].clock = backward ? 20000 : 1000;
        Tick();
        EXPECT_EQ(fakes[1].clock, kNoSlotTime) << c.mode << " " << c.speed << " " << c.skin;
        EXPECT_NE(fakes[0].clock, backward ? 20000u : 1000u) << c.mode << " " << c.speed << " " << c.skin;
    }
}

TEST_F(Clocked, AudioPacedChannelStepsExactly15)
{
    words.paceAdjustment = -13;
    fakes[1].audioPlaying = true;
    fakes[1].audioTime = 10000;
    Tick();
    EXPECT_EQ(fakes[1].clock, 10002u); // joined to the slowest clock
    for (FakeChannel& f : fakes)
        f.clock = 10000;
    fakes[0].open = false;
    fakes[2].open = false;
    Tick();
    EXPECT_EQ(fakes[1].clock, 10015u);
}

TEST_F(Clocked, ForwardGapOfMoreThan63SecondsIsSkipped)
{
    for (FakeChannel& f : fakes) {
        f.clock = 10000;
        f.shown = 10000;
        f.video = 80000; // the next picture waits 70 s ahead
    }
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 80000u);

    for (FakeChannel& f : fakes) {
        f.clock = 10000;
        f.video = 60000; // 50 s: no jump
    }
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 10015u);
}

// Backward play over a file change at the hour: one channel went on into
// the file before (its pictures counted in the hour slot of 09:55, so
// 10:00:00 is 09:60:00) and waits with its next picture while the others,
// with none waiting, still show the next file's first second. The clocks
// step back into the earlier hour and stay together, never jumping to three
// seconds above the waiting picture (which rushed the other channels
// through their pictures).
TEST_F(Clocked, BackwardClocksCrossTheHourTogether)
{
    playState.playMode = 15;
    const SlotTime nineSixty = 183600000;
    for (FakeChannel& f : fakes) {
        f.clock = 200000500;
        f.video = kNoSlotTime;
        f.shown = 200000600;
    }
    fakes[1].clock = nineSixty - 100;
    fakes[1].shown = nineSixty - 100;
    fakes[1].video = nineSixty - 200;
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 200000485u);
    for (FakeChannel& f : fakes)
        f.clock = 200000010;
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, nineSixty - 5);
}

// Forwards the gap jump measures across the hour too: a second between the
// files is no gap, seventy seconds are.
TEST_F(Clocked, ForwardGapIsMeasuredAcrossTheHour)
{
    const SlotTime nineSixty = 183600000;
    for (SlotTime next : {200001000u, 200070000u}) {
        for (FakeChannel& f : fakes) {
            f.clock = nineSixty;
            f.shown = nineSixty;
            f.video = next;
        }
        Tick();
        for (const FakeChannel& f : fakes)
            EXPECT_EQ(f.clock, next == 200001000u ? nineSixty + 15 : next) << next;
    }
}

TEST_F(Clocked, ChannelAtItsEndKeepsItsClock)
{
    fakes[0].noNext = true;
    fakes[0].clock = 5000;
    Tick();
    EXPECT_EQ(fakes[0].clock, 5000u);
    EXPECT_EQ(fakes[1].clock, 10015u);
    EXPECT_EQ(fakes[2].clock, 10015u);
}

TEST_F(Clocked, AudioAheadOfTheJoinedClockIsMovedBack)
{
    fakes[2].audioTime = 10515;
    Tick();
    ASSERT_EQ(fakes[2].delays.size(), 1u);
    EXPECT_EQ(fakes[2].delays[0], 500u);
    EXPECT_TRUE(fakes[0].delays.empty());
}

TEST_F(Clocked, WaitsWhileOpeningOrBeforeFirstPictures)
{
    words.openingMask = 1;
    Tick();
    EXPECT_EQ(fakes[0].clock, 10000u);
    words.openingMask = 0;
    words.firstPictureMask = 0x6;
    words.posFirstPictureMask = 0;
    fakes[0].opened = true;
    fakes[0].firstPicture = false;
    Tick();
    EXPECT_EQ(fakes[0].clock, 10000u);
    fakes[0].firstPicture = true;
    Tick();
    EXPECT_EQ(fakes[0].clock, 10015u);
}

TEST_F(Clocked, PauseAndSteppingLeaveClocks)
{
    for (int mode : {13, 18, 19}) {
        playState.playMode = mode;
        Tick();
        EXPECT_EQ(fakes[0].clock, 10000u);
    }
}

TEST_F(Clocked, BackwardJoinsToTheLatestClock)
{
    playState.playMode = 15;
    fakes[0].clock = 12000;
    Tick();
    for (const FakeChannel& f : fakes)
        EXPECT_EQ(f.clock, 11985u);
}

// Backwards the clocks are pulled down to 3 s above the latest picture a
// channel waits for only once no channel is between two pictures (one may
// be about to bring a later picture). The maker's stream is left out of
// that, channel by channel; the others count with it in play too: with
// them left out as well, a channel whose file ended earlier pulled every
// clock down past the pictures of the others.
TEST_F(Clocked, BackwardPullDownWaitsForChannelsBetweenPictures)
{
    struct Case {
        const char* what;
        bool makerFlag;       // a channel decodes the maker's stream
        bool betweenIsMaker;  // the channel between two pictures is the maker's
        bool anyBetween;
        SlotTime expected;
    };
    const Case cases[] = {
        {"nobody between pictures", false, false, false, 13000},
        {"a channel between pictures", false, false, true, 19985},
        {"a channel between pictures, the maker's camera in play", true, false, true, 19985},
        {"only the maker's channel between pictures", true, true, true, 13000},
    };
    for (const Case& c : cases) {
        playState.playMode = 15;
        playState.makerH264 = c.makerFlag ? 1 : 0;
        for (FakeChannel& f : fakes) {
            f.clock = 20000;
            f.maker = false;
        }
        // Channel 0 waits for its picture at 10 s, channel 1 at 8 s;
        // channel 2 is between two pictures at 19 s, or waits as well.
        fakes[0].shown = 10200;
        fakes[0].video = 10000;
        fakes[1].shown = 8200;
        fakes[1].video = 8000;
        fakes[2].shown = 19000;
        fakes[2].video = c.anyBetween ? 19000 : 9000;
        fakes[2].maker = c.betweenIsMaker;
        Tick();
        for (const FakeChannel& f : fakes)
            EXPECT_EQ(f.clock, c.expected) << c.what;
    }
}

struct ThrottleCase {
    int pace;
    int screenMode;
    int mode;
    uint32_t mhz;
    int use; // −1: the sampler failed
    int expected;
    bool report;
};

TEST(LoadThrottle, MovesThePaceAdjustmentByLoad)
{
    const ThrottleCase cases[] = {
        {-5, 4, 14, 2000, 99, 0, false},     // four channels or fewer: back to 0
        {-5, 9, 14, 2000, -1, 0, false},     // no sample: back to 0
        {0, 9, 14, 2000, 96, -3, true},      // overload
        {-14, 9, 14, 2000, 96, -13, true},   // between −13 and −16
        {-13, 9, 14, 2000, 96, -16, true},
        {-4, 9, 14, 1200, 86, -7, true},     // slower processors overload earlier
        {-4, 9, 14, 2000, 70, -3, true},     // busy: up by one
        {-4, 9, 14, 1200, 82, -4, true},     // slow and between 80 and 85: kept
        {-5, 9, 14, 2000, 40, -3, true},     // idle: up by two
        {-1, 9, 14, 2000, 10, 0, true},
        {0, 9, 15, 1200, 40, -6, true},      // backward on a slow processor: −8 first
    };
    for (const ThrottleCase& c : cases) {
        ThrottleInput in;
        in.anyPlaying = true;
        in.screenMode = c.screenMode;
        in.mode = c.mode;
        in.processorMhz = c.mhz;
        if (c.use >= 0)
            in.cpuUse = c.use;
        ThrottleResult r = Throttle(c.pace, in);
        EXPECT_EQ(r.pace, c.expected) << c.pace << " " << c.mhz << " " << c.use;
        EXPECT_EQ(r.report, c.report);
    }
    ThrottleInput idle;
    EXPECT_EQ(Throttle(-7, idle).pace, -7);
}

} // namespace
