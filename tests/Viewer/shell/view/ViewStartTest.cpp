/*
 * Runs the view's start on a fake clock and checks which actions it asks for, and in what order.
 * The fixture builds a ViewStart over fake sites and recording actions and arms it; nothing
 * happens until a test moves the clock, with the start due after 100 ms and the refresh once a
 * second after that. The tests cover the skin start, the form start, a start from the command line
 * and a refused password.
 */
#include "Viewer/shell/view/ViewStart.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qarn::view {
namespace {

using viewtest::Advance;
using viewtest::FakeSiteTable;

// Each action adds a line of text to one list, so a single comparison checks both arguments and
// order. Refreshes are only counted, as they repeat and would swell that list.
struct RecordingActions : IViewStartActions {
    void InitializeSites() override { calls.push_back("sites"); }
    void ShowChannelLayout(int mode, int channel) override
    {
        calls.push_back("layout " + std::to_string(mode) + " on " + std::to_string(channel));
    }
    void ResetChannelOrder() override { calls.push_back("order"); }
    void StopAll() override { calls.push_back("stop"); }
    void RedrawChannels() override { calls.push_back("redraw"); }
    bool CheckStartPassword() override
    {
        calls.push_back("password");
        return passwordAccepted;
    }
    void PowerOff() override { calls.push_back("power off"); }
    void EnableTemplateButtons(const std::array<int, 3>& ids) override
    {
        calls.push_back("enable " + std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " +
            std::to_string(ids[2]));
    }
    void GoToDay(const ViewDateTime& at) override
    {
        // The numbers are not padded and the seconds are left out, so the text reads like
        // "2024-3-2 14:25".
        calls.push_back("go to " + std::to_string(at.year) + "-" + std::to_string(at.month) + "-" +
            std::to_string(at.day) + " " + std::to_string(at.hour) + ":" + std::to_string(at.minute));
    }
    void ShowRefresh(const RefreshOutcome&, SlotTime) override { ++refreshes; }

    std::vector<std::string> calls;
    bool passwordAccepted = true;
    int refreshes = 0;
};

struct ViewStartFixture : ::testing::Test {
    // The third value is the day of the week: 6 is Saturday, and the date is 2 March 2024, 14:25.
    // The clock must be declared before the host, which is built from it.
    qarn::platform::FakeClock clock{qarn::platform::FakeClock::SleepMode::Advance, 1000,
        {2024, 3, 6, 2, 14, 25, 0, 0, false}};
    ClockTimerHost host{clock};
    FakeSiteTable sites{8};
    PlayState state;
    ViewTimes times;
    RecordingActions actions;

    // The ViewStart works on the fixture's members, so it must not outlive the test; the returned
    // pointer belongs to the test body.
    std::unique_ptr<ViewStart> Start(const StartOptions& options)
    {
        auto start = std::make_unique<ViewStart>(host, clock, sites, state, times, actions, options);
        start->Arm();
        return start;
    }
};

TEST_F(ViewStartFixture, SkinStartGoesToNowAndRefreshesEverySecond)
{
    StartOptions options;
    options.skin = true;
    options.screenMode = 9;
    auto start = Start(options);
    std::vector<int> held;
    // Work handed to the gate before the start must have run by the end of it, and exactly once:
    // held would have two entries if it were delivered again.
    start->Gate().Deliver([&] { held.push_back(1); });
    // One millisecond short of the start, nothing may have been asked for and user input is still
    // turned away.
    Advance(clock, host, 99);
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_FALSE(start->Gate().AcceptsUserInput());
    Advance(clock, host, 1);
    const std::vector<std::string> expected{
        "sites", "layout 9 on 0", "order", "stop", "redraw", "password", "go to 2024-3-2 14:25"};
    EXPECT_EQ(actions.calls, expected);
    EXPECT_EQ(held, std::vector<int>{1});
    EXPECT_FALSE(start->Timers().IsArmed(kSkinStartTimer));
    EXPECT_TRUE(start->Started());
    Advance(clock, host, 3000);
    // Three seconds give three refreshes, so the skin start makes none of its own, unlike the form
    // start.
    EXPECT_EQ(actions.refreshes, 3);
    EXPECT_EQ(actions.calls.size(), expected.size()); // the start ran once
}

TEST_F(ViewStartFixture, CommandLineStartShowsItsChannelAlone)
{
    StartOptions options;
    options.skin = true;
    options.screenMode = 9;
    options.commandLineStart = true;
    // The start time and channel replace the clock's time and channel 0, and the screen mode of 9
    // gives way to 1.
    options.start = {2024, 1, 5, 9, 30, 0, 0};
    options.startChannel = 6;
    auto start = Start(options);
    Advance(clock, host, 100);
    // Guards the indexes 1 and 6 used below; a shorter list would be read past its end.
    ASSERT_GE(actions.calls.size(), 7u);
    EXPECT_EQ(actions.calls[1], "layout 1 on 6");
    EXPECT_EQ(actions.calls[6], "go to 2024-1-5 9:30");
    EXPECT_EQ(start->ScreenMode(), 1);
    // The mode must also reach the shared play state, not just the ViewStart.
    EXPECT_EQ(state.screenMode.load(), 1);
}

TEST_F(ViewStartFixture, FormStartEnablesTheSearchButtonsAndRefreshesAtOnce)
{
    auto start = Start({});
    Advance(clock, host, 100);
    // Unlike the skin start there is no stop and no go-to; the form only enables its search
    // buttons. The 4 is the screen mode of default options.
    const std::vector<std::string> expected{
        "sites", "layout 4 on 0", "order", "redraw", "password", "enable 1033 1102 1108"};
    EXPECT_EQ(actions.calls, expected);
    EXPECT_EQ(actions.refreshes, 1);
    Advance(clock, host, 1000);
    EXPECT_EQ(actions.refreshes, 2);
}

// Either layout's start asks for the start-up password; a refusal closes
// the program before anything is gone to or refreshed.
TEST_F(ViewStartFixture, RefusedPasswordPowersOff)
{
    for (const bool skin : {false, true}) {
        // Clears the calls of the pass before. Its ViewStart is already gone, as it lives inside
        // the loop body, while the clock runs on from where it stood.
        actions = {};
        actions.passwordAccepted = false;
        StartOptions options;
        options.skin = skin;
        auto start = Start(options);
        // Long enough for the start and for a refresh to have come due, had the start gone on.
        Advance(clock, host, 2000);
        // Being last in the list shows that nothing was asked for after it.
        EXPECT_EQ(actions.calls.back(), "power off") << skin;
        EXPECT_EQ(std::count(actions.calls.begin(), actions.calls.end(), "password"), 1) << skin;
        EXPECT_EQ(actions.refreshes, 0) << skin;
        EXPECT_FALSE(start->Timers().IsArmed(kRefreshTimer)) << skin;
        EXPECT_FALSE(start->Started()) << skin;
    }
}

} // namespace
} // namespace qarn::view
