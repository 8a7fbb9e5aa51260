#pragma once

// The view's answer to a channel reporting its first picture (message
// 0x4c8 from a video window, or from a point-of-sale window with its first
// transaction): the channel counts as open, and once every open channel has
// reported, the view takes their common time (the earliest first picture,
// the latest when playing backwards), joins their play clocks to it and has
// them all carry on in the current play mode.

#include "Viewer/shell/view/Mpeg4Restriction.h"
#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/state/PlayState.h"

#include <cstdint>
#include <string>

namespace qarn::view {

inline constexpr uint32_t kFileOpenAndCommandMessage = 0x4C8;

struct FileOpenOutcome {
    // Some open channel has not reported yet (or is stalled): nothing more
    // was done; its own report comes later.
    bool pending = true;
    SlotTime time = kNoSlotTime;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int repeated = 0;
    int sliderPosition = 0;
    // "Hour Error", "Min Error" or "Sec Error" for a time that cannot be
    // shown; empty otherwise.
    std::string timeError;
    // The MPEG-4 restriction of the layouts, decided over the open channels.
    Mpeg4Restriction mpeg4;
};

// The debug-trace line of the report.
std::string FileOpenTraceLine(int channel);

// `time` is the opened recording's time (0 when the sender has none).
FileOpenOutcome OnFileOpenAndCommand(IViewSiteTable& sites, PlayState& state, ViewTimes& times, int channel,
    uint32_t time, const Mpeg4Inputs& mpeg4 = {});

// After a go-to opened its channels: the reports that came while it was
// opening them are answered now (pending when none came, or when an open
// channel has still to report).
FileOpenOutcome ReleaseHeldReports(IViewSiteTable& sites, PlayState& state, ViewTimes& times,
    const Mpeg4Inputs& mpeg4 = {});

} // namespace qarn::view
