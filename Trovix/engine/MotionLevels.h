#pragma once
// The motion parameters the sensitivity slider chooses, and those a search
// connects with. Values in the server's order: block width, block height,
// changed pixels of 256 that move a block, moving blocks that make motion,
// still frames that end it, moving frames that start it, a pixel's grey
// change.

#include <array>
#include <cstdint>

namespace qarn::trovix {

using MotionParameters = std::array<int32_t, 7>;

constexpr MotionParameters kConnectMotion = {16, 16, 80, 1, 5, 2, 20};

constexpr std::array<MotionParameters, 11> kMotionLevels = {{
    {16, 16, 250, 6, 5, 2, 100},
    {16, 16, 250, 5, 5, 2, 90},
    {16, 16, 250, 4, 5, 2, 80},
    {16, 16, 250, 3, 5, 2, 80},
    {16, 16, 210, 2, 5, 2, 70},
    {16, 16, 170, 2, 5, 2, 70},
    {16, 16, 130, 2, 5, 2, 60},
    {16, 16, 90, 1, 5, 2, 60},
    {16, 16, 60, 1, 5, 2, 50},
    {16, 16, 40, 1, 5, 2, 40},
    {16, 16, 30, 1, 5, 2, 40},
}};

// Sensitivity 0..100 (larger values take the last row).
constexpr const MotionParameters& MotionLevel(int sensitivity)
{
    const int row = sensitivity < 0 ? 0 : sensitivity / 10;
    return kMotionLevels[row > 10 ? 10 : row];
}

} // namespace qarn::trovix
