#pragma once

// Going to a date and time: every channel of the group on screen opens its
// recording at that moment, and the selected one is heard.

#include "Viewer/shell/view/ChannelLayout.h"
#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/state/PlayState.h"

namespace qarn::view {

// The moment the view is positioned at; the seventh value is the
// sub-second value stored with the others.
struct ViewDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int subSecond = 0;
    bool operator==(const ViewDateTime&) const = default;
};

struct GoToRequest {
    ViewDateTime at;
    // The "d" variant of the repeated hour of a daylight-saving fall-back day.
    int repeated = 0;
    // Take the time of day from the last request instead of `at`.
    bool storedTime = false;
};

// The view's layout as the go-to reads it.
struct ShownGroup {
    int screenMode = 4;
    int groupFirst = 0;
    bool customOrder = false;
    ChannelOrder order = IdentityOrder();
    int selectedChannel = 0;
};

struct GoToResult {
    // Channels that opened, in tile order.
    std::vector<int> opened;
    // The operator refused a password: the remaining channels stayed closed.
    bool aborted = false;
};

// Opens the shown channels; `position` becomes the request's moment.
GoToResult GoToDateTime(IViewSiteTable& sites, PlayState& state, ViewTimes& times, const ShownGroup& group,
    const GoToRequest& request, ViewDateTime& position);

} // namespace qarn::view
