/*
 * Chooses a missing segment end from the next file's start if there is one, else from the clock
 * for the current hour, else from the hour slot.
 */
#include "Viewer/playback/archive/SegmentEnd.h"

#include "Viewer/playback/archive/ArchiveTime.h"

#include <algorithm>

namespace qarn::playback {
namespace {

// Estimated ends lie this far before the next file's start.
constexpr uint32_t kGapBeforeNextFile = 61'000;

SlotTime SlotStart(SlotTime time)
{
    return SlotOf(time) * kSlotTimeHourSlot;
}

} // namespace

SlotTime EstimatedSegmentEnd(SlotTime start, std::optional<SlotTime> nextStart, const RecordingDate& date,
                             const platform::LocalTime& now)
{
    if (nextStart) {
        if (SlotOf(*nextStart) != SlotOf(start)) {
            return SlotStart(start) + kHourMs - 1'000;
        }
        const SlotTime estimate = *nextStart > kGapBeforeNextFile ? *nextStart - kGapBeforeNextFile : 0;
        // For a start at 10:20:00 and a next start at 10:20:30 the estimate is 10:19:29, so the
        // start itself is returned.
        return std::max(start, estimate);
    }
    const bool today = date.year == now.year && date.month == now.month && date.day == now.day;
    // Each hour has two slots, normal and repeated; halving makes both match the clock's hour.
    if (today && SlotOf(start) / 2 == static_cast<uint32_t>(now.hour)) {
        const auto sinceHour = static_cast<uint32_t>(now.minute) * 60'000u + static_cast<uint32_t>(now.second) * 1'000u;
        return std::max(start, SlotStart(start) + sinceHour);
    }
    return EndOfHourSlot(start);
}

} // namespace qarn::playback
