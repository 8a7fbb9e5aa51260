/*
 * Checks the arithmetic that decides which sites are on screen, where their tiles lie, and which
 * channels a go-to opens. A request with mode, channel and channel count gives a plan whose tiles
 * carry site, rectangle and audible flag. The order row, identity unless customised, maps tiles to
 * sites. The go-to plan uses the same grouping but returns channels with volumes instead of
 * rectangles.
 */
#include "Viewer/shell/view/ChannelLayout.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

// Keeps the tile order, so comparing the result also checks which tile each site landed in,
// duplicates included.
std::vector<int> SitesOf(const ChannelLayoutPlan& plan)
{
    std::vector<int> sites;
    for (const PlacedTile& tile : plan.tiles) {
        sites.push_back(tile.site);
    }
    return sites;
}

TEST(ChannelLayout, FourTilesOfTheTemplateArea)
{
    LayoutRequest request;
    request.mode = 4;
    request.channelCount = 4;
    const ChannelLayoutPlan plan = PlanChannelLayout(request);
    ASSERT_EQ(plan.tiles.size(), 4u);
    // Neighbouring tiles are 2 apart in both directions: the left column ends at 332 and the right
    // starts at 334, the upper row ends at 251 and the lower starts at 253. Width is right minus
    // left, so 332 - 11 = 321.
    const PixelRect expected[] = {
        {11, 10, 332, 251}, {334, 10, 655, 251}, {11, 253, 332, 494}, {334, 253, 655, 494}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.tiles[i].rect, expected[i]) << i;
        EXPECT_EQ(plan.tiles[i].rect.Width(), 321);
        EXPECT_EQ(plan.tiles[i].rect.Height(), 241);
    }
    EXPECT_EQ(TileRect(kTemplateVideoArea, 1, 0), kTemplateVideoArea);
}

TEST(ChannelLayout, GroupOnScreen)
{
    // The first site is normally the channel rounded down to a multiple of the planned mode:
    // channel 13 in mode 4 gives 12. With 6 channels, channel 5 would start at 4 and run past the
    // end, so the group is pulled back to 6 - 4 = 2. Eight channels still fill nine tiles, ending
    // in site 8, and mode 0 is planned as 4 tiles.
    const struct {
        int channels;
        int mode;
        int channel;
        int plannedMode;
        int first;
        std::vector<int> sites;
    } cases[] = {
        {16, 4, 13, 4, 12, {12, 13, 14, 15}},
        {8, 9, 0, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {8, 9, 7, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Mode 16 never meets 8 channels: the largest layout that fits is used.
        {8, 16, 5, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {4, 9, 2, 4, 0, {0, 1, 2, 3}},
        {32, 16, 20, 16, 16, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
        {6, 4, 5, 4, 2, {2, 3, 4, 5}},
        {16, 1, 7, 1, 7, {7}},
        {16, 0, 5, 4, 4, {4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        LayoutRequest request;
        request.mode = c.mode;
        request.channel = c.channel;
        request.channelCount = c.channels;
        const ChannelLayoutPlan plan = PlanChannelLayout(request);
        EXPECT_EQ(plan.mode, c.plannedMode) << c.channels << " channels, mode " << c.mode;
        EXPECT_EQ(plan.first, c.first) << c.channels << " channels, mode " << c.mode;
        EXPECT_EQ(SitesOf(plan), c.sites) << c.channels << " channels, mode " << c.mode;
        // Regrouping or falling back to a smaller mode must not move the selection.
        EXPECT_EQ(plan.selected, c.channel);
    }
}

TEST(ChannelLayout, NinthSiteInTheNinthTile)
{
    LayoutRequest request;
    request.mode = 9;
    request.channelCount = 8;
    request.channel = 3;
    const ChannelLayoutPlan plan = PlanChannelLayout(request);
    ASSERT_EQ(plan.tiles.size(), 9u);
    EXPECT_EQ(plan.tiles[8].site, 8);
    EXPECT_EQ(plan.tiles[8].rect, TileRect(kTemplateVideoArea, 9, 8));
    for (const PlacedTile& tile : plan.tiles) {
        EXPECT_EQ(tile.audible, tile.site == 3) << tile.site;
    }
}

TEST(ChannelLayout, CustomOrderAndPanorama)
{
    LayoutRequest request;
    request.mode = 4;
    request.channelCount = 16;
    request.customOrder = true;
    request.order = IdentityOrder();
    request.order[0] = 9;
    request.order[1] = 16 + 2; // beyond the tiles: site 2 with its tile flag
    // The selection is reduced like an order entry: 25 - 16 = 9, the site in the first tile, which
    // is why that tile is audible.
    request.channel = 16 + 9;
    ChannelLayoutPlan plan = PlanChannelLayout(request);
    EXPECT_EQ(plan.first, 0);
    EXPECT_EQ(plan.selected, 9);
    // The order is taken as it stands, so site 2 appears twice: once from the changed entry and
    // once from its identity place.
    EXPECT_EQ(SitesOf(plan), (std::vector<int>{9, 2, 2, 3}));
    EXPECT_FALSE(plan.tiles[0].tileFlag);
    EXPECT_TRUE(plan.tiles[1].tileFlag);
    EXPECT_TRUE(plan.tiles[0].audible);

    LayoutRequest single;
    single.mode = 1;
    single.channelCount = 16;
    single.channel = 3;
    // The panorama channel replaces the selected one in the single tile and takes the sound with
    // it, so site 11 is audible although channel 3 is selected. The skin's area replaces the
    // template's.
    single.panorama = true;
    single.panoramaChannel = 11;
    single.skinArea = {0, 0, 320, 240};
    plan = PlanChannelLayout(single);
    ASSERT_EQ(plan.tiles.size(), 1u);
    EXPECT_EQ(plan.tiles[0].site, 11);
    EXPECT_EQ(plan.tiles[0].rect, single.skinArea);
    EXPECT_TRUE(plan.tiles[0].audible);
}

TEST(ChannelLayout, ResetOrderStartsAtTheSelectedGroup)
{
    // Channel 5 in a 4-way layout belongs to the group starting at 4. With 8 channels the nine
    // sites 0 to 8 are rotated to begin there, giving 4 to 8 and then 0 to 3; entries from 9 on
    // keep their own number.
    ChannelOrder row = ResetOrderRow(5, 4, 8);
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 10), (std::vector<int>{4, 5, 6, 7, 8, 0, 1, 2, 3, 9}));
    row = ResetOrderRow(0, 16, 16);
    EXPECT_EQ(row, IdentityOrder());
}

TEST(ChannelLayout, GoToOpensTheShownGroup)
{
    // The group starting at 4 ends before 8. Only the selected channel 5 gets the real volume; the
    // others get -1.
    GoToPlan plan = PlanGoTo(4, 4, false, IdentityOrder(), 16, false, -1, 5, 8000);
    EXPECT_EQ(plan.shownEnd, 8);
    ASSERT_EQ(plan.targets.size(), 4u);
    for (const OpenTarget& target : plan.targets) {
        EXPECT_EQ(target.volume, target.channel == 5 ? 8000 : -1) << target.channel;
    }
    EXPECT_EQ(plan.targets.front().channel, 4);

    plan = PlanGoTo(16, 0, false, IdentityOrder(), 16, false, -1, 5, 8000);
    ASSERT_EQ(plan.targets.size(), 16u);
    // In the 16-way layout even the selected channel gets -2 instead of the requested 8000.
    EXPECT_EQ(plan.targets[5].volume, -2);

    plan = PlanGoTo(9, 0, false, IdentityOrder(), 8, false, -1, 0, 8000);
    EXPECT_EQ(plan.targets.size(), 8u); // the ninth tile opens nothing of its own

    // With the flag set, only the channel named after it is opened, not the whole group of four.
    plan = PlanGoTo(4, 0, false, IdentityOrder(), 16, true, 2, 0, 8000);
    ASSERT_EQ(plan.targets.size(), 1u);
    EXPECT_EQ(plan.targets[0].channel, 2);
}

} // namespace
} // namespace qarn::view
