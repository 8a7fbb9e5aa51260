/*
 * Works out at each refresh which channels are stuck at a growing end, whether everything open has
 * ended, and what time to show. RunRefresh returns these decisions in a RefreshOutcome and keeps
 * the running time in ViewTimes between calls. The stalled channels it lists are the input for
 * ArmStallRecovery; when such a timer fires, OnStallTimer recovers the channel and kills the
 * timer.
 */
#include "Viewer/shell/view/RefreshTick.h"

#include <cstdint>

namespace qarn::view {
namespace {

constexpr int64_t kStallWindowMs = 100;
constexpr SlotTime kPendingTime = 1;

bool IsForward(int mode)
{
    return mode == kPlayForward || mode == kPlayFastForward || mode == kPlayStepForward;
}

// Neither value is a time to show: TakeCurrentTime does not remember them as good and replaces
// them with the last good time.
bool Unusable(SlotTime t)
{
    return t == kNoSlotTime || t == kPendingTime;
}

std::vector<int> StalledChannels(IViewSiteTable& sites)
{
    std::vector<int> stalled;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        if (!site.IsLiveEnd() || site.QueuedFrames() != 0 || !site.HasSource()) {
            continue;
        }
        // Widened to signed 64 bits so that a drawn time ahead of the read time gives a negative
        // gap, which also counts as caught up. Read 5000 and drawn 4950 leave 50, inside the
        // window; drawn 4800 leaves 200 and the channel is not stalled.
        const int64_t gap = static_cast<int64_t>(site.ReadTime()) - static_cast<int64_t>(site.DrawnTime());
        if (gap < kStallWindowMs && site.VideoQueueEmpty()) {
            stalled.push_back(n);
        }
    }
    return stalled;
}

// Step 5 of the refresh: false when the tick ends without moving the time.
bool TakeCurrentTime(IViewSiteTable& sites, const PlayState& state, ViewTimes& times)
{
    const int mode = state.playMode.load();
    // Saved before the branches below overwrite currentTime, because the end of this function
    // falls back on it.
    if (!Unusable(times.currentTime)) {
        times.lastGoodTime = times.currentTime;
    }
    if (times.atStart == 0 && times.atEnd == 0 && IsForward(mode)) {
        const SlotTime earliest = sites.EarliestTime();
        // Forward play never moves the shown time back: at 5000, an earliest time of 4800 is
        // ignored and 5200 is taken.
        if (earliest != kNoSlotTime && earliest > times.currentTime) {
            times.currentTime = earliest;
        }
    } else if (times.atStart == 0 && times.atEnd == 0 && IsBackwardMode(mode)) {
        times.currentTime = sites.LatestTime();
    } else if (mode == kPlayPause) {
        // A jump to the start or end is still under way. The value becomes 2 once all open
        // channels have reported, and only then is a time read from the sites.
        if (times.atStart == 1 || times.atEnd == 1) {
            return false;
        }
        if (times.atEnd == 2) {
            times.currentTime = sites.LatestTime();
        } else if (times.atStart == 2) {
            times.currentTime = sites.EarliestTime();
        } else {
            SlotTime t = sites.NearestTime(static_cast<SlotTime>(state.nTimeMs.load()));
            if (t == kNoSlotTime) {
                t = sites.EarliestTime();
            }
            if (t == kNoSlotTime) {
                t = sites.LatestTime();
            }
            times.currentTime = t;
        }
    } else {
        // Reached when a play mode runs with a start or end mark still set, or for a mode not
        // handled above.
        return false;
    }
    if (Unusable(times.currentTime)) {
        times.currentTime = times.lastGoodTime;
    }
    return true;
}

} // namespace

bool AllOpenSitesAtEnd(IViewSiteTable& sites)
{
    bool anyOpen = false;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        if (!site.IsOpen()) {
            continue;
        }
        if (!site.ReachedEnd()) {
            return false;
        }
        anyOpen = true;
    }
    // With no site open the answer is false, so an empty view is not paused.
    return anyOpen;
}

RefreshOutcome RunRefresh(IViewSiteTable& sites, const PlayState& state, ViewTimes& times)
{
    RefreshOutcome outcome;
    if (times.sliderTracking || times.timeLineBusy) {
        outcome.skipped = true;
        return outcome;
    }
    const int mode = state.playMode.load();
    // Only forward play moves on at a growing end.
    if (IsForward(mode)) {
        outcome.stalledChannels = StalledChannels(sites);
    }
    const int speed = state.speed.load();
    if (mode != kPlayPause && AllOpenSitesAtEnd(sites)) {
        outcome.pause = true;
        // Steps and play below speed 3 also disable the buttons of their direction; fast modes and
        // play at speed 3 or more only pause.
        if (mode == kPlayStepForward || (mode == kPlayForward && speed < 3)) {
            outcome.disableSide = TransportSide::Forward;
        } else if (mode == kPlayStepBackward || (mode == kPlayBackward && speed < 3)) {
            outcome.disableSide = TransportSide::Backward;
        }
    }
    // Stalled channels and a pause decided above still reach the caller; only the slider and clock
    // are left out.
    if (!TakeCurrentTime(sites, state, times)) {
        return outcome;
    }
    if (mode != kPlayPause) {
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int repeated = 0;
        SplitTimeValue(times.currentTime, hour, minute, second, millisecond, repeated);
        // The slider covers one hour, so 14:12:30 gives 12 * 60 + 30 = 750.
        outcome.sliderPosition = minute * 60 + second;
    }
    outcome.drawClock = true;
    return outcome;
}

void RecoverStalledChannel(IViewSite& site, int playMode)
{
    if (IsForward(playMode)) {
        site.SignalStall();
    }
    // Without the mark StalledChannels passes this site over, so it is not listed again until the
    // mark returns.
    site.ClearLiveEnd();
}

void ArmStallRecovery(ViewTimers& timers, const std::vector<int>& channels)
{
    for (const int channel : channels) {
        if (!timers.IsArmed(StallTimerOf(channel))) {
            timers.Arm(StallTimerOf(channel), kStallDelayMs);
        }
    }
}

bool OnStallTimer(ViewTimers& timers, IViewSiteTable& sites, int id, int playMode)
{
    // Timer identifiers run on from kFirstStallTimer by channel, so the third channel's timer
    // gives 2 here.
    const int channel = id - kFirstStallTimer;
    if (channel < 0 || channel >= sites.ChannelCount()) {
        return false;
    }
    RecoverStalledChannel(sites.Site(channel), playMode);
    timers.Kill(id);
    return true;
}

} // namespace qarn::view
