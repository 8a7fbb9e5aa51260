#pragma once

// The one-second refresh of the view (timer 100) and the stall recovery of
// a channel (timer 109 + channel): what each tick decides over the sites.
// The view carries the decision out on its controls.

#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/shell/view/ViewTimers.h"
#include "Viewer/state/PlayState.h"

#include <optional>
#include <vector>

namespace qarn::view {

// The view's time members that the refresh keeps current.
struct ViewTimes {
    SlotTime currentTime = 0;
    SlotTime lastGoodTime = 0;
    int atStart = 0; // 0 none, 1 after Go_Start, 2 reached
    int atEnd = 0;   // likewise for Go_End
    bool sliderTracking = false;
    bool timeLineBusy = false;
    // The time of day of the last go-to request, as it was requested (the
    // play state's copy moves on with what plays).
    SlotTime requestTime = kNoSlotTime;
    // A go-to is opening its channels. An operator's password prompt lets the
    // channels opened before it report meanwhile; they wait for the go-to to
    // end instead of starting to play ahead of the channels still to open.
    bool goToOpening = false;
    bool reportsHeld = false;
};

enum class TransportSide { None, Forward, Backward };

struct RefreshOutcome {
    // The refresh did not run: a slider is dragged or the time line is busy.
    bool skipped = false;
    // Channels waiting at the growing end of a recording in forward play,
    // whose stall recovery is due.
    std::vector<int> stalledChannels;
    // Every open channel met the end of its files: pause, and maybe disable
    // the buttons of that direction.
    bool pause = false;
    TransportSide disableSide = TransportSide::None;
    // The play-position slider (minute x 60 + second), when it moves.
    std::optional<int> sliderPosition;
    // The clock and the time line's cursor are drawn at currentTime.
    bool drawClock = false;
};

RefreshOutcome RunRefresh(IViewSiteTable& sites, const PlayState& state, ViewTimes& times);

// Arms the stall recovery of each channel, one second on. A recovery already
// armed keeps its time: the refresh runs at the same period, and restarting
// it on every tick would put off the recovery for as long as the channel
// stays stalled.
void ArmStallRecovery(ViewTimers& timers, const std::vector<int>& channels);
// A stall-recovery tick: recovers the channel and kills its timer. False for
// an identifier that is no channel's stall timer.
bool OnStallTimer(ViewTimers& timers, IViewSiteTable& sites, int id, int playMode);

// Whether every open site met the end of its files (false with none open).
bool AllOpenSitesAtEnd(IViewSiteTable& sites);

// The stall recovery of a channel: in the forward modes the site is woken to
// move on; the live-end mark is cleared either way. The caller kills the
// timer.
void RecoverStalledChannel(IViewSite& site, int playMode);

} // namespace qarn::view
