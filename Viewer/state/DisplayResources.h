#pragma once

// The application's shared display resources, as far as the Qt-free playback
// and display cores read them: the tool flags that the view's tool buttons
// set. Pictures, cursors and fonts stay with the shell's widgets.

#include <atomic>
#include <cstdint>

struct DisplayResources {
    std::atomic<int32_t> zoomTool{0};
    std::atomic<int32_t> panTool{0};
    std::atomic<int32_t> thirdTool{0};
};
