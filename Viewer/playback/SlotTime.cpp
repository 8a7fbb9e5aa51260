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
