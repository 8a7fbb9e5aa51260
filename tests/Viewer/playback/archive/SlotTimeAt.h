#pragma once
// SlotTime values written inline, for the times the archive tests expect.

#include "Viewer/playback/SlotTime.h"

namespace qarn::playback::test {

inline SlotTime SlotTimeAt(int hour, int minute, int second, int millisecond, int repeated)
{
    SlotTime value = 0;
    ComposeTimeMs(hour, minute, second, millisecond, repeated, value);
    return value;
}

} // namespace qarn::playback::test
