#pragma once

#include <cstdint>

namespace qarn::display {

// Enlarges the rectangle (srcLeft, srcTop, srcWidth x srcHeight) of a 24-bit
// picture whose rows are srcStride pixels apart to dstWidth x dstHeight
// through `temp` (srcHeight rows of dstWidth pixels) into `output`, with the
// passes of ScaleRgbRect. Between two samples P and Q a channel only ever
// brightens: P + ((Q - P) * (f >> 2)) >> 8 when Q > P (capped at 255),
// else P. Returns 1 when it scaled; 0 when no enlargement is needed or the
// arguments do not describe one, and then nothing is written.
int ScaleBilinear(int srcLeft, int srcTop, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int srcStride,
                  const std::uint8_t* source, std::uint8_t* output, std::uint8_t* temp);

// One channel of the brightening interpolation at a fraction of 0..1023.
std::uint8_t BrightenTowards(std::uint8_t p, std::uint8_t q, int fraction);

} // namespace qarn::display
