/*
 * Settles the requested time of day, stores it in the play state and the view's times, then opens
 * the planned channels between HoldClock and ReleaseClock. While goToOpening is set, first-picture
 * reports are only noted; ReleaseHeldReports can answer them once it is cleared.
 */
#include "Viewer/shell/view/GoToDateTime.h"

namespace qarn::view {

GoToResult GoToDateTime(IViewSiteTable& sites, PlayState& state, ViewTimes& times, const ShownGroup& group,
    const GoToRequest& request, ViewDateTime& position)
{
    times.currentTime = 0;
    times.lastGoodTime = 0;
    ViewDateTime at = request.at;
    int repeated = request.repeated;
    // Only the time of day and the repeated flag come from the play state here; the date is still
    // the request's.
    if (request.storedTime) {
        SplitTimeValue(static_cast<SlotTime>(state.nTimeMs.load()), at.hour, at.minute, at.second, at.subSecond,
            repeated);
    } else {
        SlotTime t = 0;
        ComposeTimeMs(at.hour, at.minute, at.second, at.subSecond, repeated, t);
        state.nTimeMs = static_cast<int32_t>(t);
    }
    times.requestTime = static_cast<SlotTime>(state.nTimeMs.load());
    position = at;

    const GoToPlan plan = PlanGoTo(group.screenMode, group.groupFirst, group.customOrder, group.order,
        sites.ChannelCount(), state.panorama.load() != 0, state.panoramaChannel.load(), group.selectedChannel,
        state.nVolume.load());
    state.nShownEnd = plan.shownEnd;
    GoToResult result;
    times.goToOpening = true;
    std::vector<int> channels;
    for (const OpenTarget& target : plan.targets) {
        channels.push_back(target.channel);
    }
    // The hold covers every planned channel, including those that then fail to open.
    sites.HoldClock(channels);
    for (const OpenTarget& target : plan.targets) {
        IViewSite& site = sites.Site(target.channel);
        if (site.OpenAtTime(at.year, at.month, at.day, at.hour, at.minute, at.second, at.subSecond, repeated)) {
            site.SetAudioVolume(target.volume);
            // A channel that merely fails to open is passed over and the next one tried. An abort
            // leaves the loop with break, not return, so that the clock is still released and
            // goToOpening cleared.
            result.opened.push_back(target.channel);
        } else if (sites.OpenAborted()) {
            result.aborted = true;
            break;
        }
    }
    sites.ReleaseClock();
    times.goToOpening = false;
    return result;
}

} // namespace qarn::view
