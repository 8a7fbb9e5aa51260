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

// Backward play, fast backward and stepping backwards.
inline bool IsBackwardMode(int mode)
{
    return mode == kPlayBackward || mode == kPlayFastBackward || mode == kPlayStepBackward;
}
