#pragma once
// Times of day as the archive handles them: SlotTime values (hour slot and
// milliseconds within it) and the HHMMSS numbers of the day index.

#include <cstdint>
#include <optional>

namespace qarn::playback {

constexpr uint32_t kSlotLength = 10'000'000;   // one hour slot
constexpr uint32_t kHourMs = 3'600'000;        // milliseconds of an hour

constexpr uint32_t SlotTimeOf(int hour, int minute, int second, int millisecond, int repeated)
{
    return static_cast<uint32_t>((2 * hour + (repeated ? 1 : 0))) * kSlotLength
        + static_cast<uint32_t>(minute) * 60'000u + static_cast<uint32_t>(second) * 1'000u
        + static_cast<uint32_t>(millisecond);
}

constexpr uint32_t SlotOf(uint32_t slotTime) { return slotTime / kSlotLength; }

// The first moment after the hour slot of a time.
constexpr uint32_t EndOfHourSlot(uint32_t slotTime) { return SlotOf(slotTime) * kSlotLength + kHourMs; }

// A time of day written as the decimal number HHMMSS.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Splits HHMMSS; empty when the number is no valid time of day.
std::optional<ClockTime> SplitHhmmss(int32_t value);

} // namespace qarn::playback
