#include "Viewer/playback/SlotTime.h"

void ComposeTimeMs(int hour, int minute, int second, int millisecond, int repeated, SlotTime& value)
{
    value = static_cast<SlotTime>((2 * hour + (repeated ? 1 : 0)) * kSlotTimeHourSlot + minute * 60000u +
                                  second * 1000u + millisecond);
}

void SplitTimeValue(SlotTime value, int& hour, int& minute, int& second, int& millisecond, int& repeated)
{
    const uint32_t slot = value / kSlotTimeHourSlot;
    const uint32_t rest = value % kSlotTimeHourSlot;
    repeated = slot & 1;
    hour = static_cast<int>(slot / 2);
    minute = static_cast<int>(rest / 60000);
    second = static_cast<int>(rest % 60000 / 1000);
    millisecond = static_cast<int>(rest % 1000);
    // Only the minute can run past its range inside an hour slot; every
    // whole 60 of them is one more hour.
    if (minute > 59) {
        hour += minute / 60;
        minute %= 60;
    }
    if (hour > 23)
        hour %= 24;
}

namespace {

constexpr int64_t kHourMs = 3600000;

} // namespace

int64_t SlotSpan(SlotTime to, SlotTime from)
{
    const int64_t slotTo = to / kSlotTimeHourSlot;
    const int64_t slotFrom = from / kSlotTimeHourSlot;
    const int64_t within = static_cast<int64_t>(to % kSlotTimeHourSlot) - static_cast<int64_t>(from % kSlotTimeHourSlot);
    const int64_t slots = slotTo - slotFrom;
    // Two slots make one hour from a first run to the next hour's; one slot
    // is an hour too, from a first run to its repeated run or from that to
    // the next hour.
    const int64_t hours = slots >= 0 ? (slots + 1) / 2 : -((1 - slots) / 2);
    return hours * kHourMs + within;
}

SlotTime SlotMove(SlotTime value, int32_t ms)
{
    int64_t slot = value / kSlotTimeHourSlot;
    int64_t within = static_cast<int64_t>(value % kSlotTimeHourSlot) + ms;
    while (within < 0) {
        if (slot == 0)
            return 0;
        slot -= slot % 2 == 1 ? 1 : 2;
        within += kHourMs;
    }
    while (within >= kSlotTimeHourSlot) {
        slot += slot % 2 == 1 ? 1 : 2;
        within -= kHourMs;
    }
    return static_cast<SlotTime>(slot * kSlotTimeHourSlot + within);
}
