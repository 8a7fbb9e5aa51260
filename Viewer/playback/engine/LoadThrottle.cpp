/*
 * Works out the next pace from the current one and a load sample, keeping no state between calls,
 * so the caller must carry the pace over.
 */
#include "Viewer/playback/engine/LoadThrottle.h"

#include "Viewer/state/PlayMode.h"

#include <algorithm>

namespace qarn::engine {

namespace {
constexpr uint32_t kFastProcessorMhz = 1600;
}

ThrottleResult Throttle(int pace, const ThrottleInput& in)
{
    ThrottleResult result{pace, false, 0};
    if (!in.anyPlaying)
        return result;
    if (in.screenMode <= 4 || !in.cpuUse) {
        result.pace = 0;
        return result;
    }
    const int u = *in.cpuUse;
    const bool fast = in.processorMhz > kFastProcessorMhz;
    const bool slow = in.processorMhz < kFastProcessorMhz;
    // Backward play on a slow processor starts from -8 at most: a pace of 0 at 90 percent use
    // gives -11.
    if (in.mode == kPlayBackward && slow && pace > -8)
        pace = -8;
    result.report = true;
    result.use = u;
    if ((fast && u > 95) || (slow && u > 85)) {
        pace = pace < -13 ? -13 : pace - 3;
    } else {
        // At 81 to 85 percent a slow processor's pace stays unchanged.
        if ((fast && u > 50 && u <= 95) || (!fast && u > 50 && u <= 80))
            pace = std::min(pace + 1, 0);
        if (u <= 50 && pace < 0)
            pace = std::min(pace + 2, 0);
    }
    result.pace = pace;
    return result;
}

} // namespace qarn::engine
