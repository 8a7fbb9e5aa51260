#pragma once

#include <cstdint>

// Play modes.
enum PlayMode : int32_t {
    kPlayPause = 13,
    kPlayForward = 14,
    kPlayBackward = 15,
    kPlayFastForward = 16,
    kPlayFastBackward = 17,
    kPlayStepForward = 18,
    kPlayStepBackward = 19,
};
