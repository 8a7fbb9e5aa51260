/*
 * Checks how play, stop and clock resync act on a table of fake sites. A direction and speed
 * become a command number with an argument, the open sites receive that pair, and the fakes record
 * it for the assertions. The second test carries one table and one play state through several
 * calls, so its later counts and flags depend on the earlier ones.
 */
#include "Viewer/shell/view/ChannelCommands.h"
#include "ViewFakes.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

using viewtest::FakeSiteTable;

TEST(ChannelCommands, DirectionBySpeed)
{
    // The skin shifts where fast play begins: forward at speed 2 gives 16 with a skin but still 14
    // without one, where 16 starts at speed 3. A negative speed counts as slow, so -3 backward
    // stays 15.
    const struct {
        bool forward;
        int speed;
        bool skin;
        ChannelCommand command;
    } cases[] = {
        {true, 0, true, {14, 1}}, {true, 1, true, {14, 1}}, {true, 2, true, {16, 0}}, {true, 3, true, {16, 1}},
        {false, -3, true, {15, 0}}, {false, 2, true, {17, 0}}, {false, 3, true, {17, 1}},
        {true, 2, false, {14, 1}}, {true, 3, false, {16, 0}}, {false, 2, false, {15, 0}}, {false, 3, false, {17, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectionCommand(c.forward, c.speed, c.skin), c.command)
            << "forward " << c.forward << " speed " << c.speed << " skin " << c.skin;
    }
}

TEST(ChannelCommands, PlayOpenChannelsAndMarkTheReseek)
{
    FakeSiteTable sites(4);
    sites.sites[1].open = sites.sites[3].open = true;
    PlayState state;
    state.bSkin = 1;
    state.makerH264 = 1;
    PlayAll(sites, state, false, kAllChannels);
    EXPECT_TRUE(sites.sites[0].commands.empty());
    EXPECT_EQ(sites.sites[1].commands.back(), (std::pair<int, uint32_t>{15, 0}));
    EXPECT_EQ(sites.sites[3].commands.size(), 1u);
    EXPECT_EQ(state.reverseRead.load(), 1);

    // Only channel 3 is addressed, so site 1 keeps its single earlier command. Playing forward
    // also clears the mark that backward play set.
    PlayAll(sites, state, true, 3);
    EXPECT_EQ(sites.sites[1].commands.size(), 1u);
    EXPECT_EQ(sites.sites[3].commands.back(), (std::pair<int, uint32_t>{14, 1}));
    EXPECT_EQ(state.reverseRead.load(), 0);

    state.bSkin = 0;
    PlayAll(sites, state, false, kAllChannels);
    EXPECT_EQ(state.reverseRead.load(), 0); // only the skin layout re-seeks

    ViewTimes times;
    times.atStart = 2;
    times.atEnd = 1;
    SendStopToAll(sites, times);
    EXPECT_EQ(times.atStart, 0);
    EXPECT_EQ(times.atEnd, 0);
    // Stop goes to closed sites too; back() relies on that for site 0, which has received no
    // command until now.
    for (const auto& site : sites.sites) {
        EXPECT_EQ(site.commands.back().first, kCommandStop);
    }
}

TEST(ChannelCommands, ResyncJoinsThePlayClocks)
{
    // Forward modes take the smallest time among the open sites (300), backward modes the largest
    // (500). In pause the 100 comes from closed site 0, which the play modes pass over. Site 2 has
    // no time to offer, yet its clock is set like the others.
    const struct {
        int mode;
        SlotTime common;
    } cases[] = {{kPlayForward, 300}, {kPlayFastForward, 300}, {kPlayBackward, 500}, {kPlayFastBackward, 500},
        {kPlayPause, 100}};
    for (const auto& c : cases) {
        FakeSiteTable sites(4);
        const SlotTime decoded[] = {100, 300, kNoSlotTime, 500};
        for (size_t n = 0; n < 4; ++n) {
            sites.sites[n].decoded = decoded[n];
            sites.sites[n].open = n != 0;
        }
        ResyncPlayClocks(sites, c.mode);
        for (const auto& site : sites.sites) {
            EXPECT_EQ(site.clock, c.common) << "mode " << c.mode;
        }
    }
    FakeSiteTable none(2);
    none.sites[0].decoded = 700;
    none.sites[1].decoded = kNoSlotTime;
    ResyncPlayClocks(none, kPlayStepForward);
    EXPECT_EQ(none.sites[0].clock, 700u); // each keeps its own picture's time
    EXPECT_EQ(none.sites[1].clock, kNoSlotTime);
}

} // namespace
} // namespace qarn::view
