/*
 * Splits an HHMMSS number by decimal places and checks each part: 93015 gives 9:30:15, while 96000
 * is refused.
 */
#include "Viewer/playback/archive/ArchiveTime.h"

namespace qarn::playback {

std::optional<ClockTime> SplitHhmmss(int32_t value)
{
    if (value < 0) {
        return std::nullopt;
    }
    ClockTime time{value / 10'000, (value % 10'000) / 100, value % 100};
    if (time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    return time;
}

} // namespace qarn::playback
