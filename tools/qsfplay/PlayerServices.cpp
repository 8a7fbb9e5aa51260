/*
 * Turns a slot time into printable text, with a fixed word for the no-time value, which is never
 * split.
 */
#include "tools/qsfplay/PlayerServices.h"

#include "Viewer/playback/SlotTime.h"

namespace qarn::qsfplay {

std::string TimeText(SlotTime t)
{
    if (t == kNoSlotTime)
        return "none";
    int h = 0, m = 0, s = 0, ms = 0, d = 0;
    SplitTimeValue(t, h, m, s, ms, d);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d%s", h, m, s, ms, d ? "d" : "");
    return text;
}

} // namespace qarn::qsfplay
