/*
 * Drives GoToDateTime over a table of 16 scripted sites and checks which channels open, at what
 * time and volume, and what is left in the play state. Each test adjusts the fixture's sites,
 * state or shown group, sends a request through Go and reads the opens the fake sites recorded.
 * The fixture lives for a whole test, so a later request starts from what the earlier ones left.
 */
#include "Viewer/shell/view/GoToDateTime.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

using viewtest::FakeSiteTable;

struct GoToFixture : ::testing::Test {
    FakeSiteTable sites{16};
    PlayState state;
    ViewTimes times;
    ShownGroup group;
    ViewDateTime position;

    // Channels 4 to 7 are shown with 5 selected. Both view times start non-zero so that their
    // reset to 0 can be seen.
    GoToFixture()
    {
        group.screenMode = 4;
        group.groupFirst = 4;
        group.selectedChannel = 5;
        state.nVolume = 7000;
        times.currentTime = times.lastGoodTime = 12345;
    }
    GoToResult Go(const GoToRequest& request) { return GoToDateTime(sites, state, times, group, request, position); }
};

TEST_F(GoToFixture, OpensTheShownGroupWithTheSelectedChannelHeard)
{
    const ViewDateTime at{2024, 1, 5, 12, 34, 56, 0};
    const GoToResult result = Go({at, 0, false});
    EXPECT_EQ(result.opened, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_FALSE(result.aborted);
    for (int n = 0; n < 16; ++n) {
        const auto& site = sites.sites[static_cast<size_t>(n)];
        if (n < 4 || n > 7) {
            EXPECT_TRUE(site.opens.empty()) << n;
            continue;
        }
        ASSERT_EQ(site.opens.size(), 1u) << n;
        EXPECT_EQ(site.opens[0], (std::array<int, 8>{2024, 1, 5, 12, 34, 56, 0, 0})) << n;
        EXPECT_EQ(site.volume, n == 5 ? 7000 : -1) << n;
    }
    SlotTime expected = 0;
    ComposeTimeMs(12, 34, 56, 0, 0, expected);
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(expected));
    // One past the last shown channel: 4 + 4.
    EXPECT_EQ(state.nShownEnd.load(), 8);
    EXPECT_EQ(position, at);
    EXPECT_EQ(times.currentTime, 0u);
    EXPECT_EQ(times.lastGoodTime, 0u);
}

TEST_F(GoToFixture, ClosedChannelsPanoramaAndRefusedPasswords)
{
    sites.sites[5].hasRecording = false;
    EXPECT_EQ(Go({{2024, 1, 5, 9, 0, 0, 0}, 1, false}).opened, (std::vector<int>{4, 6, 7}));
    EXPECT_EQ(sites.sites[7].opens.back()[7], 1); // the repeated hour goes with the request

    // The first request left opens on channels 4, 6 and 7; the check below that 6 stays unopened
    // needs an empty record.
    for (auto& site : sites.sites) {
        site.opens.clear();
    }
    sites.sites[5].hasRecording = true;
    sites.sites[5].refusePassword = true;
    // A refused password ends the whole request: 4 is already open, 5 refuses, 6 is not tried.
    const GoToResult refused = Go({{2024, 1, 5, 9, 0, 0, 0}, 0, false});
    EXPECT_TRUE(refused.aborted);
    EXPECT_EQ(refused.opened, std::vector<int>{4});
    EXPECT_TRUE(sites.sites[6].opens.empty());

    sites.aborted = false;
    sites.sites[5].refusePassword = false;
    // With panorama on, the panorama channel replaces the shown group, so 6 opens alone.
    state.panorama = 1;
    state.panoramaChannel = 6;
    EXPECT_EQ(Go({{2024, 1, 5, 9, 0, 0, 0}, 0, false}).opened, std::vector<int>{6});
}

TEST_F(GoToFixture, StoredTimeOfDay)
{
    SlotTime stored = 0;
    ComposeTimeMs(8, 15, 30, 250, 0, stored);
    state.nTimeMs = static_cast<int32_t>(stored);
    // With the last field true, the request gives only the date; nTimeMs gives the time of day, so
    // 23:00 gives way to 08:15:30.250.
    Go({{2024, 2, 1, 23, 0, 0, 0}, 0, true});
    EXPECT_EQ(position, (ViewDateTime{2024, 2, 1, 8, 15, 30, 250}));
    EXPECT_EQ(sites.sites[4].opens[0], (std::array<int, 8>{2024, 2, 1, 8, 15, 30, 250, 0}));
    EXPECT_EQ(state.nTimeMs.load(), static_cast<int32_t>(stored));

    group.screenMode = 16;
    group.groupFirst = 0;
    Go({{2024, 2, 1, 8, 0, 0, 0}, 0, false});
    EXPECT_EQ(sites.sites[5].volume, -2); // the 16-way layout is mute
}

} // namespace
} // namespace qarn::view
