/*
 * Turns a view's picture adjustment into the still export's options word, and a pair of minutes
 * into a time span.
 */
#include "Viewer/export/SaveChannels.h"

namespace qarn::exporting {

uint32_t StillOptions(const ImageAdjustParams& a)
{
    uint32_t word = 0;
    // The neutral value 100 leaves both the byte and its marker bit clear; brightness 120 gives
    // 0x100078.
    if (a.brightness != 100)
        word |= uint32_t(a.brightness & 0xFF) | 0x100000;
    if (a.contrast != 100)
        word |= (uint32_t(a.contrast & 0xFF) << 8) | 0x200000;
    // The six filters in the record's order: blur, smooth, sharpen, grey,
    // equalize, fixed filter.
    const int filters[] = {a.blur, a.smooth, a.sharpen, a.grey, a.equalize, a.fixedFilter};
    for (int i = 0; i < 6; ++i)
        if (filters[i])
            word |= 0x400000u << i;
    return word;
}

void ClipSpan(SlotTime shown, int startMinute, int endMinute, SlotTime* start, SlotTime* end)
{
    // Cuts the shown time back to its full hour; minutes 5 and 5 then span 5:00.000 to 5:59.999.
    const SlotTime base = shown - shown % kSlotTimeHourSlot;
    SlotTime s = 0;
    SlotTime e = 0;
    ComposeTimeMs(0, startMinute, 0, 0, 0, s);
    ComposeTimeMs(0, endMinute, 59, 999, 0, e);
    *start = base + s;
    *end = base + e;
}

} // namespace qarn::exporting
