#pragma once
// Times of day as the archive handles them: the hour slots of SlotTime values
// (Viewer/playback/SlotTime.h) and the HHMMSS numbers of the day index.

#include "Viewer/playback/SlotTime.h"

#include <cstdint>
#include <optional>

namespace qarn::playback {

constexpr uint32_t kHourMs = 3'600'000;   // milliseconds of an hour

constexpr uint32_t SlotOf(SlotTime slotTime) { return slotTime / kSlotTimeHourSlot; }

// The first moment after the hour slot of a time.
constexpr SlotTime EndOfHourSlot(SlotTime slotTime) { return SlotOf(slotTime) * kSlotTimeHourSlot + kHourMs; }

// A time of day written as the decimal number HHMMSS.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Splits HHMMSS; empty when the number is no valid time of day.
std::optional<ClockTime> SplitHhmmss(int32_t value);

} // namespace qarn::playback
