/*
 * Turns transport choices into commands for the sites and brings their clocks together. Direction
 * and speed become one command, which PlayAll sends to the open sites it is asked for, while stop
 * goes to each site, open or not. PlayAll also keeps the reverseRead mark in the shared play
 * state, and ResyncPlayClocks works from the decoded times the sites report.
 */
#include "Viewer/shell/view/ChannelCommands.h"

#include <algorithm>

namespace qarn::view {

ChannelCommand DirectionCommand(bool forward, int speed, bool skin)
{
    // At speed 2 the skin layout already plays fast, with skip 0, while the template layout still
    // plays normally. At speed 3 both play fast, with skip 1 only in the skin layout.
    const int fastFrom = skin ? 2 : 3;
    if (speed < fastFrom) {
        return forward ? ChannelCommand{kPlayForward, 1} : ChannelCommand{kPlayBackward, 0};
    }
    return {forward ? kPlayFastForward : kPlayFastBackward, KeyFrameSkip(speed, skin)};
}

uint32_t KeyFrameSkip(int speed, bool skin)
{
    return skin && speed >= 3 ? 1 : 0;
}

void SendStopToAll(IViewSiteTable& sites, ViewTimes& times)
{
    times.atStart = 0;
    times.atEnd = 0;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        sites.Site(n).ExecuteCommand(kCommandStop, 0);
    }
}

void PlayAll(IViewSiteTable& sites, PlayState& state, bool forward, int channel)
{
    const bool skin = state.bSkin.load() != 0;
    if (forward) {
        // Cleared before any site gets the forward command.
        state.reverseRead = 0;
    }
    const ChannelCommand command = DirectionCommand(forward, state.speed.load(), skin);
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        if ((channel == kAllChannels || channel == n) && site.IsOpen()) {
            site.ExecuteCommand(command.type, command.value);
        }
    }
    // Set after the backward commands have gone out, and even when no site was open to receive
    // one.
    if (!forward && skin && state.makerH264.load() != 0 && state.reverseRead.load() == 0) {
        state.reverseRead = 1;
    }
}

void ResyncPlayClocks(IViewSiteTable& sites, int playMode)
{
    SlotTime earliestOpen = kNoSlotTime;
    SlotTime latestOpen = kNoSlotTime;
    SlotTime earliestAll = kNoSlotTime;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        const SlotTime t = site.DecodedTime();
        // A site without a picture gets kNoSlotTime here, and keeps it if no common time is found
        // below.
        site.SetPlayClock(t);
        if (t == kNoSlotTime) {
            continue;
        }
        earliestAll = std::min(earliestAll, t);
        if (site.IsOpen()) {
            // Starting the minimum from kNoSlotTime relies on that value comparing above real
            // times. The maximum cannot start from it, so the first open time replaces it
            // outright.
            earliestOpen = std::min(earliestOpen, t);
            latestOpen = latestOpen == kNoSlotTime ? t : std::max(latestOpen, t);
        }
    }
    SlotTime common = kNoSlotTime;
    if (playMode == kPlayForward || playMode == kPlayFastForward) {
        common = earliestOpen;
    } else if (playMode == kPlayBackward || playMode == kPlayFastBackward) {
        common = latestOpen;
    } else if (playMode == kPlayPause) {
        common = earliestAll;
    }
    if (common == kNoSlotTime) {
        return;
    }
    // The common time goes to sites without a picture as well.
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        sites.Site(n).SetPlayClock(common);
    }
}

} // namespace qarn::view
