#include "Viewer/shell/view/EngineViewSites.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"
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

} // namespace
} // namespace qarn::view
