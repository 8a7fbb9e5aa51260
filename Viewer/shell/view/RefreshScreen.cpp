/*
 * Carries out on the screen what a refresh decided, and does nothing for a skipped one.
 */
#include "Viewer/shell/view/RefreshScreen.h"

namespace qarn::view {

void ShowRefreshOutcome(const RefreshOutcome& outcome, SlotTime currentTime, IRefreshScreen& screen)
{
    if (outcome.skipped) {
        return;
    }
    if (outcome.pause) {
        screen.Pause();
    }
    if (outcome.disableSide != TransportSide::None) {
        screen.ApplyControls(TransportSideStates(outcome.disableSide == TransportSide::Forward, false));
    }
    // Empty while paused or when the refresh took no time, so the slider then stays put.
    if (outcome.sliderPosition) {
        screen.SetPosition(*outcome.sliderPosition);
    }
    if (outcome.drawClock) {
        screen.DrawClock(currentTime);
    }
}

} // namespace qarn::view
