#pragma once
// What the one-second refresh changes on the view's screen, in the order the
// refresh decided it: the pause at the end of every open recording, the
// transport buttons of the direction that met it, the position slider, and
// the skin's clock with the time line's cursor.

#include "Viewer/shell/view/ControlStates.h"
#include "Viewer/shell/view/RefreshTick.h"

namespace qarn::view {

class IRefreshScreen {
public:
    virtual ~IRefreshScreen() = default;
    virtual void Pause() = 0;
    virtual void ApplyControls(const ControlStates& states) = 0;
    virtual void SetPosition(int sliderPosition) = 0;
    virtual void DrawClock(SlotTime currentTime) = 0;
};

void ShowRefreshOutcome(const RefreshOutcome& outcome, SlotTime currentTime, IRefreshScreen& screen);

} // namespace qarn::view
