#pragma once
// The end of a recording segment whose end the recorder did not write: the
// one rule that the day's file lists and the time line both follow.

#include "Platform/Clock.h"
#include "Viewer/playback/SlotTime.h"

#include <optional>

namespace qarn::playback {

// The day a segment was recorded on.
struct RecordingDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// A segment starting at `start` whose end is unknown:
// - followed by a file starting at `nextStart` in the same hour slot, it ends
//   61 seconds before that start; when the next file lies in another slot it
//   ends a second before its own hour is over; never before its own start
//   and never wrapping below midnight;
// - with no file after it, it is still being written when it lies in the
//   current hour of today, and ends `now`; on any other day or hour it ends
//   with its own hour slot.
SlotTime EstimatedSegmentEnd(SlotTime start, std::optional<SlotTime> nextStart, const RecordingDate& date,
                             const platform::LocalTime& now);

} // namespace qarn::playback
