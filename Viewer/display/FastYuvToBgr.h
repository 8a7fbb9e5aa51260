#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <cstdint>

// The converter's fast routine: planar 4:2:0 to blue-green-red bytes, bottom
// row first, with video-range coefficients in 16-bit fixed point (luma 16 to
// 235 stretched to 0 to 255). Every kernel gives the same bytes as the
// portable one, which states the arithmetic pixel by pixel.
namespace qarn::display {

enum class FastKernel {
    Portable, // plain C++, the reference
    Ssse3,    // sixteen pixels of two rows per step
    Avx2,     // thirty-two pixels of two rows per step
};

// Whether this processor runs the kernel.
bool KernelAvailable(FastKernel kernel);
// The widest kernel this processor runs.
FastKernel BestFastKernel();

// One pixel of the fast routine: its blue, green and red bytes into bgr[0..2].
void FastPixel(int luma, int cb, int cr, std::uint8_t* bgr);

// Converts a width x height picture (luma rows of `width` bytes, chroma rows
// of `chromaStride` bytes) into `out`, width * 3 bytes a row, nothing past
// the picture. Widths are even; an odd last luma row is left out.
void ConvertFast(FastKernel kernel, int width, int height, int chromaStride, const YuvPlanes& planes,
                 std::uint8_t* out);

} // namespace qarn::display
