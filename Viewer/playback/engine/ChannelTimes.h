#pragma once

// Times combined over all channels: the master clock keeps the channels
// together with them and the view picks a channel or a time. A value of −1
// (none) neither becomes nor hides the largest or smallest of the others;
// each gives −1 (or index −1) when nothing is left.

#include "Viewer/playback/engine/ClockedChannel.h"

#include <span>

namespace qarn::engine {

using Channels = std::span<IClockedChannel* const>; // null entries are skipped

enum class TimeKind { Clock, Video, Shown };

// Over open channels not at their beginning.
SlotTime GetMaxTime(Channels channels, TimeKind kind);
// Over open channels not at their end.
SlotTime GetMinTime(Channels channels, TimeKind kind);
int GetActiveSiteByLatest(Channels channels);
int GetActiveSiteByEarliest(Channels channels);
// The nearest shown time at or after t.
SlotTime GetNearestTime(Channels channels, SlotTime t);
// The latest video time of a channel whose picture lies before its shown time.
SlotTime GetLaggingVideoTime(Channels channels);
// The earliest video time of a silent channel whose picture lies after its shown time.
SlotTime GetLeadingVideoTime(Channels channels);

} // namespace qarn::engine
