#pragma once

// The part of the play state that a recording file source reads and writes;
// the source is given this much and no more.

#include <atomic>
#include <cstdint>

struct SourcePlayState {
    // The file source's backward reader writes 0 each time it moves to an
    // earlier index entry; the render thread clears it too.
    std::atomic<int32_t> entryChange{0};
};
