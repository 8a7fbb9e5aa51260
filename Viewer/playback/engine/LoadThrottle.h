#pragma once

// The processor-load throttle of the last site's 1-second timer: it lowers
// the pace adjustment of the master clock while the processor is overloaded
// and brings it back towards 0 as the load falls.

#include <cstdint>
#include <optional>

namespace qarn::engine {

struct ThrottleInput {
    bool anyPlaying = false; // some open site is not paused
    int screenMode = 1;
    int mode = 13;
    uint32_t processorMhz = 0;
    // The processor use in percent; none when the sampler could not refresh.
    std::optional<int> cpuUse;
};

struct ThrottleResult {
    int pace = 0;
    bool report = false; // "%dMhz CPU Use %d%%\n" is traced with the use
    int use = 0;
};

ThrottleResult Throttle(int pace, const ThrottleInput& input);

} // namespace qarn::engine
