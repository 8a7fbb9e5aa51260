#pragma once

// Where a control state lands: the skin's control of the name when the skin
// has one, else the template control of that name; a control with neither
// is skipped.

#include "Viewer/shell/view/ControlStates.h"
#include "Viewer/shell/view/ViewSkin.h"

#include <string>
#include <vector>

namespace qarn::view {

struct ControlTarget {
    std::string skinName; // empty: the template control only
    int templateId = 0;   // 0: no template twin
};

// The named controls a control stands for (a group stands for several).
std::vector<ControlTarget> ControlTargetsOf(Control control, int channelCount);

void ApplyControlStates(const ControlStates& states, int channelCount, IViewControls& skin, IViewControls& form);

} // namespace qarn::view
