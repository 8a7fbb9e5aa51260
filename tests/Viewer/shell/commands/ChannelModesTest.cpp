/*
 * Drives the channel commands against fakes and checks both the layout state they change and the
 * calls they make on the view. The fixture's ChannelModes works on the same layout, play state and
 * gate that the tests read, so a test sets a field, issues a command and looks at the result
 * directly. Time moves only through Wait, which lets a test place two commands inside or outside
 * the debounce time. The cases run from tiles given up and taken back, through paging and sound,
 * to screen mode buttons and the single channel toggle.
 */
#include "Viewer/shell/commands/ChannelModes.h"
#include "FakeChannelView.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

namespace qarn::commands {
namespace {

struct ChannelModesFixture : ::testing::Test {
    void Wait(uint64_t ms) { clock.Advance(ms); }
    // Each group of screen modes has its own row of channels, and only the first "mode" entries of
    // the row are on screen. The mode must not exceed the row's length.
    std::vector<int> Tiles(int mode) const
    {
        const auto& row = layout.order[static_cast<size_t>(view::GroupIndex(layout.screenMode))];
        return {row.begin(), row.begin() + mode};
    }

    ChannelModeState layout;
    viewtest::FakeSiteTable sites{32};
    PlayState state;
    commandstest::FakeChannelView view;
    CommandGate gate;
    platform::FakeClock clock;
    // Stays last: members are built in the order of declaration, and this one is given all those
    // above.
    ChannelModes modes{{layout, sites, state, view, gate, clock}};
};

TEST_F(ChannelModesFixture, RemovedChannelComesBackToItsOwnTile)
{
    layout.screenMode = 4;
    ASSERT_TRUE(modes.ToggleChannel(2, false));
    // A removed channel leaves its number plus 32 in its tile, so 2 becomes 34. The tile is then
    // empty but still remembers its owner, which is how the channel finds its way back below.
    EXPECT_EQ(Tiles(4), (std::vector<int>{0, 1, 2 + 32, 3}));
    EXPECT_EQ(view.closed, std::vector<int>{2});
    ASSERT_TRUE(modes.ToggleChannel(2, true));
    EXPECT_EQ(Tiles(4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(view.layouts.back(), (std::pair<int, int>{4, 2}));
    EXPECT_TRUE(layout.customOrder[1]);
}

TEST_F(ChannelModesFixture, AddedChannelWithoutFreeTileTakesTheLastTile)
{
    layout.screenMode = 4;
    ASSERT_TRUE(modes.ToggleChannel(10, true));
    // With 0, 1, 2, 3 all showing, the first channel drops out, the others move up one tile and
    // channel 10 goes to the end.
    EXPECT_EQ(Tiles(4), (std::vector<int>{1, 2, 3, 10}));
}

TEST_F(ChannelModesFixture, ChannelsOutsideThoseInUseAreIgnored)
{
    for (int channel : {-1, 32, 99}) {
        EXPECT_FALSE(modes.ToggleChannel(channel, true)) << channel;
        EXPECT_FALSE(modes.ToggleChannel(channel, false)) << channel;
        EXPECT_FALSE(modes.SelectChannel(channel)) << channel;
    }
    EXPECT_TRUE(view.layouts.empty());
    EXPECT_TRUE(view.closed.empty());
    EXPECT_FALSE(layout.customOrder[1]);
    EXPECT_EQ(layout.selected, 0);
}

// Each page starts nine channels further: 9, 18, 27. The next start, 36, is past the 32 channels,
// so paging wraps to 0 and then reaches 9 again. The last page begins at 27 and has fewer channels
// than tiles.
TEST_F(ChannelModesFixture, PagingNineTilesOverThirtyTwoChannels)
{
    layout.screenMode = 9;
    std::vector<int> selected;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(modes.OnNextChannels());
        EXPECT_FALSE(modes.OnNextChannels()); // within the second
        selected.push_back(layout.selected);
        Wait(kDebounceMs);
    }
    EXPECT_EQ(selected, (std::vector<int>{9, 18, 27, 0, 9}));
    EXPECT_EQ(view.layouts.back(), (std::pair<int, int>{9, 9}));
    EXPECT_FALSE(gate.busy);
}

TEST_F(ChannelModesFixture, PagingStopsWhenAllChannelsShowOrPanoramaShowsOne)
{
    layout.channelCount = 4;
    layout.screenMode = 4;
    // The command is accepted and returns true although there is nothing to page to; only the
    // absent layout call tells the two apart.
    ASSERT_TRUE(modes.OnNextChannels());
    EXPECT_TRUE(view.layouts.empty());
    Wait(kDebounceMs);
    layout.screenMode = 1;
    // Both flags are needed, since the fake reports a panorama channel only while the panorama
    // itself is on.
    view.panorama = view.panoramaChannel = true;
    ASSERT_TRUE(modes.OnNextChannels());
    EXPECT_TRUE(view.layouts.empty());
}

TEST_F(ChannelModesFixture, SelectedChannelIsHeardAlone)
{
    state.nVolume = 5000;
    ASSERT_TRUE(modes.SelectChannel(3));
    EXPECT_EQ(sites.sites[3].volume, 5000);
    EXPECT_EQ(sites.sites[0].volume, -1);
    // The frame of the channel selected before, 0, is cleared first.
    EXPECT_EQ(view.frames.front(), (std::pair<int, bool>{0, false}));
    EXPECT_EQ(view.buttonUpdates, 1);
    state.playMode = kPlayBackward;
    modes.SelectChannel(4);
    // During backward play a selection leaves the transport buttons alone, so the count stays at
    // one.
    EXPECT_EQ(view.buttonUpdates, 1);
}

TEST_F(ChannelModesFixture, ScreenModeButtons)
{
    const struct {
        int id;
        int mode;
    } cases[] = {{1332, 1}, {1333, 4}, {1334, 4}, {1336, 9}, {1339, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenModeOfButton(c.id), c.mode) << c.id;
    }
    layout.screenMode = 4;
    ASSERT_TRUE(modes.OnScreenMode(1339));
    EXPECT_EQ(layout.screenMode, 16);
    // Refused because no time has passed since the last button, even though it asks for a
    // different mode.
    EXPECT_FALSE(modes.OnScreenMode(1336));
    Wait(kDebounceMs);
    ASSERT_TRUE(modes.OnScreenMode(1339)); // the current mode pages only with the skin
    EXPECT_EQ(view.layouts.size(), 1u);
    layout.skin = true;
    Wait(kDebounceMs);
    ASSERT_TRUE(modes.OnScreenMode(1339));
    // From selected channel 0, one page of sixteen tiles leads to channel 16.
    EXPECT_EQ(view.layouts.back(), (std::pair<int, int>{16, 16}));
}

// Going to one channel and back must return to the mode left, with channel 5 still selected. Only
// the return to sixteen tiles during backward play or backward stepping pauses; nine tiles
// backward and sixteen forward do not. The clock stands still between the two toggles, so this
// command is not held back by the debounce time.
TEST_F(ChannelModesFixture, SingleChannelToggle)
{
    const struct {
        int from;
        int playMode;
        int back;
        int pauses;
    } cases[] = {
        {4, kPlayForward, 4, 0}, {9, kPlayBackward, 9, 0}, {16, kPlayBackward, 16, 1}, {16, kPlayStepBackward, 16, 1},
        {16, kPlayForward, 16, 0},
    };
    for (const auto& c : cases) {
        layout.screenMode = c.from;
        layout.selected = 5;
        layout.customOrder[0] = true;
        view.pauses = 0;
        state.playMode = c.playMode;
        modes.ToggleSingleChannel();
        EXPECT_EQ(view.layouts.back(), (std::pair<int, int>{1, 5}));
        EXPECT_FALSE(layout.customOrder[0]);
        modes.ToggleSingleChannel();
        EXPECT_EQ(view.layouts.back(), (std::pair<int, int>{c.back, 5})) << c.from;
        EXPECT_EQ(view.pauses, c.pauses) << c.from;
    }
    // With no multi-channel mode to go back to, the toggle falls back to four tiles.
    layout.screenMode = 1;
    layout.prevScreenMode = 1;
    modes.ToggleSingleChannel();
    EXPECT_EQ(layout.screenMode, 4);
}

} // namespace
} // namespace qarn::commands
