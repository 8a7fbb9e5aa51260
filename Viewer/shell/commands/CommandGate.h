#pragma once

// The view's guard against overlapping and hurried commands: the busy flag a
// running transport command holds, and the time of the last command that
// the one-second debounce counts from.

#include <cstdint>

namespace qarn::commands {

inline constexpr uint32_t kDebounceMs = 1000;

struct CommandGate {
    bool busy = false;
    uint32_t lastCommandTime = 0;
    bool everStamped = false;

    // Within a second of the last stamped command.
    bool TooSoon(uint32_t nowMs) const { return everStamped && nowMs - lastCommandTime < kDebounceMs; }
    void Stamp(uint32_t nowMs)
    {
        lastCommandTime = nowMs;
        everStamped = true;
    }
};

} // namespace qarn::commands
