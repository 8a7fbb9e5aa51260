#include "Viewer/shell/view/EngineViewSites.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "SiteFakes.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

using viewtest::FakeSite;
using viewtest::FakeSiteTable;

SlotTime Packed(int hour, int minute, int second)
{
    return static_cast<SlotTime>(2 * hour) * 10000000u + static_cast<SlotTime>(minute) * 60000u
        + static_cast<SlotTime>(second) * 1000u;
}

struct FileOpenFixture : ::testing::Test {
    FakeSiteTable sites{16};
    PlayState state;
    ViewTimes times;

    // A go-to opened channels 4..7 of the 4-way layout; none reported yet.
    void OpenGroup()
    {
        state.playMode = kPlayForward;
        state.nTimeMs = static_cast<int32_t>(Packed(9, 0, 0));
        sites.latest = Packed(9, 12, 34);
        for (int n = 4; n < 8; ++n) {
            sites.sites[n].open = true;
            sites.sites[n].clock = Packed(9, 0, 0);
        }
    }
    FileOpenOutcome Report(int channel, uint32_t time = 0)
    {
        sites.sites[static_cast<size_t>(channel)].ready = true;
        return OnFileOpenAndCommand(sites, state, times, channel, time);
    }
};

TEST_F(FileOpenFixture, TheGroupCarriesOnOnceTheLastChannelReports)
{
    OpenGroup();
    for (const int channel : {5, 4, 7}) {
        EXPECT_TRUE(Report(channel).pending) << channel;
        for (int n = 4; n < 8; ++n) {
            EXPECT_TRUE(sites.sites[n].commands.empty());
        }
    }
    times.atEnd = 1;
    const FileOpenOutcome outcome = Report(6);
    ASSERT_FALSE(outcome.pending);
    EXPECT_EQ(outcome.time, Packed(9, 12, 34));
    EXPECT_EQ(outcome.sliderPosition, 12 * 60 + 34);
    EXPECT_EQ(outcome.hour, 9);
    EXPECT_TRUE(outcome.timeError.empty());
    EXPECT_EQ(times.currentTime, Packed(9, 12, 34));
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(Packed(9, 12, 34)));
    EXPECT_EQ(times.atEnd, 2);
    for (int n = 4; n < 8; ++n) {
        EXPECT_EQ(sites.sites[n].clock, Packed(9, 12, 34)) << n;
        EXPECT_EQ(sites.sites[n].commands, (std::vector<std::pair<int, uint32_t>>{{kPlayForward, 1}})) << n;
    }
    EXPECT_TRUE(sites.sites[0].commands.empty());
}

// Recordings start at different moments after a go-to (09:00:09 on one
// channel, 09:00:23 on another). Forwards the group carries on from the
// earliest first picture, so that no channel is rushed through its pictures
// up to the latest; backwards from the latest.
TEST_F(FileOpenFixture, TheGroupStartsFromTheEarliestFirstPicture)
{
    const struct {
        int mode;
        SlotTime earliest;
        SlotTime expected;
    } cases[] = {
        {kPlayForward, Packed(9, 0, 9), Packed(9, 0, 9)},
        {kPlayFastForward, Packed(9, 0, 9), Packed(9, 0, 9)},
        {kPlayPause, Packed(9, 0, 9), Packed(9, 0, 9)},
        {kPlayBackward, Packed(9, 0, 9), Packed(9, 0, 23)},
        {kPlayForward, kNoSlotTime, Packed(9, 0, 23)},
    };
    for (const auto& c : cases) {
        FakeSiteTable table(4);
        PlayState playState;
        playState.playMode = c.mode;
        ViewTimes viewTimes;
        table.earliest = c.earliest;
        table.latest = Packed(9, 0, 23);
        for (int n = 0; n < 4; ++n) {
            table.sites[n].open = true;
            table.sites[n].ready = true;
            table.sites[n].clock = Packed(9, 0, 9) + static_cast<SlotTime>(n) * 4000;
        }
        const FileOpenOutcome outcome = OnFileOpenAndCommand(table, playState, viewTimes, 0, 0);
        EXPECT_EQ(outcome.time, c.expected) << c.mode;
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(table.sites[n].clock, c.expected) << c.mode << " " << n;
        }
    }
}

TEST_F(FileOpenFixture, ARecordingBeforeTheRequestDoesNotCountInForwardPlay)
{
    const struct {
        int mode;
        uint32_t time;
        bool open;
    } cases[] = {
        {kPlayForward, Packed(8, 59, 0), false}, {kPlayFastForward, Packed(8, 59, 0), false},
        {kPlayForward, Packed(9, 0, 0), true}, {kPlayForward, 0, true}, {kPlayPause, Packed(8, 59, 0), true},
        {kPlayBackward, Packed(8, 59, 0), true},
    };
    for (const auto& c : cases) {
        FakeSiteTable table(4);
        PlayState playState;
        playState.playMode = c.mode;
        playState.nTimeMs = static_cast<int32_t>(Packed(9, 0, 0));
        ViewTimes viewTimes;
        table.sites[1].ready = true;
        OnFileOpenAndCommand(table, playState, viewTimes, 1, c.time);
        EXPECT_EQ(table.sites[1].open, c.open) << "mode " << c.mode << " time " << c.time;
        EXPECT_EQ(table.sites[1].reports, 1);
    }
}

TEST_F(FileOpenFixture, ALateReportOfTheSameGoToStillCounts)
{
    OpenGroup();
    times.requestTime = Packed(9, 0, 0);
    for (int n = 4; n < 8; ++n) {
        sites.sites[n].ready = true; // every window drew its first picture
    }
    EXPECT_FALSE(Report(4, Packed(9, 0, 0)).pending);
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(Packed(9, 12, 34))); // moved on with what plays
    Report(7, Packed(9, 0, 0));
    EXPECT_TRUE(sites.sites[7].open);
    Report(6, Packed(8, 59, 59));
    EXPECT_FALSE(sites.sites[6].open); // before the request: not counted
}

TEST_F(FileOpenFixture, AStalledChannelHoldsTheGroup)
{
    OpenGroup();
    for (const int channel : {4, 5, 6}) {
        Report(channel);
    }
    sites.sites[2].stalled = true;
    EXPECT_TRUE(Report(7).pending);
    sites.sites[2].stalled = false;
    sites.sites[7].stalled = true;
    EXPECT_FALSE(Report(7).pending); // its own report clears its stall
    sites.latest = kNoSlotTime;
    times.atStart = 1;
    const FileOpenOutcome outcome = Report(7);
    EXPECT_FALSE(outcome.pending);
    // No channel gives a time: the last request's, which the report before set.
    EXPECT_EQ(outcome.time, Packed(9, 12, 34));
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(Packed(9, 12, 34)));
    EXPECT_EQ(times.atStart, 2);
}

TEST_F(FileOpenFixture, TimesThatCannotBeShown)
{
    const struct {
        SlotTime time;
        const char* error;
    } cases[] = {
        {Packed(23, 59, 59), ""}, {Packed(24, 0, 0), "Hour Error"}, {Packed(10, 60, 0), "Min Error"},
        {Packed(10, 150, 0), "Min Error"}, {Packed(0, 0, 0), ""},
    };
    for (const auto& c : cases) {
        FakeSiteTable table(1);
        table.latest = c.time;
        PlayState playState;
        ViewTimes viewTimes;
        table.sites[0].ready = true;
        EXPECT_EQ(OnFileOpenAndCommand(table, playState, viewTimes, 0, 0).timeError, c.error) << c.time;
    }
    EXPECT_EQ(FileOpenTraceLine(3), "03 -- File Open And Command!!!\n");

    // Reports from beyond the sites change nothing; the ninth site of an
    // 8-channel system is one of them.
    FakeSiteTable eight(8);
    PlayState playState;
    ViewTimes viewTimes;
    EXPECT_TRUE(OnFileOpenAndCommand(eight, playState, viewTimes, 9, 0).pending);
    EXPECT_TRUE(OnFileOpenAndCommand(eight, playState, viewTimes, -1, 0).pending);
    OnFileOpenAndCommand(eight, playState, viewTimes, 8, 0);
    EXPECT_EQ(eight.sites[8].reports, 1);
}

TEST_F(FileOpenFixture, TheCurrentPlayModeIsIssuedAgain)
{
    const struct {
        int mode;
        int speed;
        int skin;
        std::vector<std::pair<int, uint32_t>> commands;
    } cases[] = {
        {kPlayForward, 0, 1, {{14, 1}}}, {kPlayBackward, 0, 1, {{15, 0}}}, {kPlayFastForward, 2, 1, {{16, 0}}},
        // Play at the top speeds is fast play, as the buttons start it.
        {kPlayBackward, 3, 0, {{17, 0}}}, {kPlayForward, 2, 0, {{14, 1}}}, {kPlayForward, 3, 1, {{16, 1}}},
        {kPlayFastForward, 3, 1, {{16, 1}}}, {kPlayFastBackward, 3, 0, {{17, 0}}}, {kPlayPause, 0, 1, {}},
        {kPlayStepForward, 0, 1, {}},
    };
    for (const auto& c : cases) {
        FakeSiteTable table(2);
        table.sites[0].open = true;
        table.sites[0].ready = true;
        PlayState playState;
        playState.playMode = c.mode;
        playState.speed = c.speed;
        playState.bSkin = c.skin;
        ViewTimes viewTimes;
        OnFileOpenAndCommand(table, playState, viewTimes, 0, 0);
        EXPECT_EQ(table.sites[0].commands, c.commands) << "mode " << c.mode << " speed " << c.speed;
        EXPECT_TRUE(table.sites[1].commands.empty());
    }
}

// One channel moved on to its previous (or next) file while the others play
// on: only the reporter takes the play mode, and it starts on the common
// time the others play on (issued the mode again, the others restarted and
// showed their next pictures at once). Forwards and backwards, fast or not.
TEST_F(FileOpenFixture, AFileChangeLeavesTheOtherChannelsPlaying)
{
    for (const int mode : {kPlayForward, kPlayBackward, kPlayFastForward, kPlayFastBackward}) {
        FakeSiteTable table(4);
        const bool backward = mode == kPlayBackward || mode == kPlayFastBackward;
        table.latest = Packed(10, 0, 1);
        table.earliest = Packed(9, 59, 59);
        for (FakeSite& site : table.sites) {
            site.open = true;
            site.ready = true;
            site.playing = mode;
            site.clock = Packed(10, 0, 0);
            site.commandStopsClock = true;
        }
        table.sites[2].playing = kPlayPause; // opened its file, not yet given the mode
        PlayState playState;
        playState.playMode = mode;
        ViewTimes viewTimes;
        OnFileOpenAndCommand(table, playState, viewTimes, 2, 0);
        const SlotTime expected = backward ? Packed(10, 0, 1) : Packed(9, 59, 59);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(table.sites[n].commands.size(), n == 2 ? 1u : 0u) << "mode " << mode << " channel " << n;
            EXPECT_EQ(table.sites[n].clock, expected) << "mode " << mode << " channel " << n;
        }
    }
}

// After a go-to every channel takes the mode; their clocks start on the
// common time, not stopped (a channel that took it first showed its next
// pictures before the others had started).
TEST_F(FileOpenFixture, ChannelsTakingTheModeStartOnTheCommonTime)
{
    OpenGroup();
    for (int n = 4; n < 8; ++n) {
        sites.sites[n].commandStopsClock = true;
    }
    for (const int channel : {5, 4, 7, 6}) {
        Report(channel);
    }
    for (int n = 4; n < 8; ++n) {
        EXPECT_EQ(sites.sites[n].commands.size(), 1u) << n;
        EXPECT_EQ(sites.sites[n].clock, Packed(9, 12, 34)) << n;
    }
}

// Over the engine's own sites: the report clears the channel's opening bit
// and marks it open; it waits for the channel's first picture.
TEST(FileOpenOverTheEngine, ReportMarksTheSiteOpen)
{
    using namespace enginetest;
    ManualUi ui;
    FakeView view;
    ScriptedPrompter prompter;
    ManualTimerHost host;
    qarn::platform::FakeClock clock;
    DisplayResources display;
    qarn::engine::EngineServices services{view, prompter, ui, host, clock, display,
        [](int) { return std::make_unique<FakeVideoWindow>(); }, nullptr, nullptr, nullptr};
    qarn::engine::PlaybackEngine engine(services, 4);
    engine.InitializeSites();
    engine.Words().openingMask = 0b0110;
    EngineViewSites sites(engine);
    sites.Site(2).SetStalled(true);
    EXPECT_EQ(sites.StalledMask(), 0b0100u);

    PlayState& state = engine.State();
    ViewTimes times;
    const FileOpenOutcome outcome = OnFileOpenAndCommand(sites, state, times, 2, 0);
    EXPECT_TRUE(engine.Site(2).IsOpen());
    EXPECT_FALSE(engine.Site(2).IsOpened());
    EXPECT_EQ(engine.Words().openingMask.load(), 0b0010u);
    EXPECT_EQ(sites.StalledMask(), 0u);
    EXPECT_TRUE(outcome.pending); // no picture shown yet
    EXPECT_EQ(sites.ChannelCount(), 4);
}

// MPEG-4 pictures on a computer of at most 128 MiB refuse the 9- and
// 16-way layouts once the open channels have all reported; a larger layout
// in use drops to 4 tiles from the first open MPEG-4 channel (else the
// selected one).
TEST_F(FileOpenFixture, Mpeg4OnASmallComputerRefusesNineAndSixteenTiles)
{
    constexpr uint64_t kSmall = kSmallComputerMemory;
    constexpr uint64_t kLarge = kSmallComputerMemory + 1;
    const struct {
        const char* name;
        int mpeg4Channel; // -1: none open
        bool mpeg4Recorder;
        uint64_t memory;
        int screenMode;
        bool restricted;
        int fourTilesFrom;
    } cases[] = {
        {"16 tiles, MPEG-4 channel, small", 6, false, kSmall, 16, true, 6},
        {"9 tiles, MPEG-4 channel, small", 5, false, kSmall, 9, true, 5},
        {"4 tiles, MPEG-4 channel, small", 6, false, kSmall, 4, true, -1},
        {"16 tiles, MPEG-4 channel, large", 6, false, kLarge, 16, false, -1},
        {"16 tiles, recorder alone, small", -1, true, kSmall, 16, true, 2},
        {"16 tiles, no MPEG-4, small", -1, false, kSmall, 16, false, -1},
        {"memory unknown", 6, true, 0, 16, false, -1},
    };
    for (const auto& c : cases) {
        FakeSiteTable table(16);
        PlayState playState;
        playState.playMode = kPlayPause;
        playState.screenMode = c.screenMode;
        ViewTimes viewTimes;
        for (int n = 4; n < 8; ++n) {
            table.sites[n].open = true;
            table.sites[n].ready = true;
            table.sites[n].mpeg4 = n >= c.mpeg4Channel && c.mpeg4Channel >= 0;
        }
        const FileOpenOutcome outcome =
            OnFileOpenAndCommand(table, playState, viewTimes, 4, 0, {c.mpeg4Recorder, c.memory, 2});
        ASSERT_FALSE(outcome.pending) << c.name;
        EXPECT_EQ(outcome.mpeg4.restrict9And16, c.restricted) << c.name;
        EXPECT_EQ(outcome.mpeg4.fourTilesFrom, c.fourTilesFrom) << c.name;
    }
}

// A protected channel's password prompt lets the channels opened before it
// report their first pictures while the go-to still opens the group. They
// must not start playing then (they would run ahead of the channels still to
// open): the master clock waits for the whole group, and their reports wait
// for the go-to, which answers them at its end or leaves them to the last
// channel's report.
TEST_F(FileOpenFixture, ReportsDuringAGoToWaitForItsEnd)
{
    const auto goTo = [](FakeSiteTable& table, PlayState& playState, ViewTimes& viewTimes) {
        ViewDateTime position;
        GoToDateTime(table, playState, viewTimes, ShownGroup{}, {{2024, 1, 5, 9, 0, 0, 0}, 0, false}, position);
    };
    const auto reportFrom = [](FakeSiteTable& table, PlayState& playState, ViewTimes& viewTimes, int channel) {
        table.sites[static_cast<size_t>(channel)].ready = true;
        return OnFileOpenAndCommand(table, playState, viewTimes, channel, 0);
    };
    const auto played = [](const FakeSite& site) { return !site.commands.empty(); };

    // Channel 2 prompts; 0 and 1 report meanwhile; 2 and 3 report later.
    state.playMode = kPlayForward;
    sites.latest = Packed(9, 0, 1);
    sites.sites[2].whileOpening = [&] {
        // The master clock waits for the whole group meanwhile.
        EXPECT_EQ(sites.clockHeld, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_TRUE(reportFrom(sites, state, times, 0).pending);
        EXPECT_TRUE(reportFrom(sites, state, times, 1).pending);
    };
    goTo(sites, state, times);
    EXPECT_TRUE(sites.clockHeld.empty());
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(played(sites.sites[n])) << n;
    }
    EXPECT_TRUE(ReleaseHeldReports(sites, state, times).pending); // 2 and 3 still to report
    EXPECT_TRUE(reportFrom(sites, state, times, 2).pending);
    EXPECT_FALSE(reportFrom(sites, state, times, 3).pending);
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(played(sites.sites[n])) << n;
    }

    // The last channel prompts and has no recording: the go-to's end answers
    // the reports that came during its prompt.
    FakeSiteTable table(4);
    PlayState playState;
    playState.playMode = kPlayForward;
    ViewTimes viewTimes;
    table.latest = Packed(9, 0, 1);
    table.sites[3].hasRecording = false;
    table.sites[3].whileOpening = [&] {
        for (int n = 0; n < 3; ++n) {
            reportFrom(table, playState, viewTimes, n);
        }
    };
    goTo(table, playState, viewTimes);
    EXPECT_FALSE(played(table.sites[0]));
    const FileOpenOutcome outcome = ReleaseHeldReports(table, playState, viewTimes);
    ASSERT_FALSE(outcome.pending);
    EXPECT_EQ(outcome.time, Packed(9, 0, 1));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(table.sites[n].commands, (std::vector<std::pair<int, uint32_t>>{{kPlayForward, 1}})) << n;
    }
    EXPECT_TRUE(ReleaseHeldReports(table, playState, viewTimes).pending); // answered once
}

} // namespace
} // namespace qarn::view
