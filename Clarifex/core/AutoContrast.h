#pragma once

#include <cstddef>
#include <cstdint>

namespace qarn::clarifex {

// Stretches one plane of `count` bytes: the values below the lowest 2 % and
// above the highest 2 % of the histogram become 0 and 255 (a high mark of
// 201..244 is first raised by 10), the range between is stretched linearly.
// When both marks meet, that value maps to 0.
void AutoContrastPlane(std::uint8_t* plane, std::size_t count);

} // namespace qarn::clarifex
