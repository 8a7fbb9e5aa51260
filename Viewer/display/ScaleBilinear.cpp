#include "Viewer/display/ScaleBilinear.h"

#include "Viewer/display/RgbScalePasses.h"

#include <algorithm>

namespace qarn::display {

namespace {

// Inlined into the loops below, which the compiler turns into vector code.
inline std::uint8_t Brighten(std::uint8_t p, std::uint8_t q, int weight)
{
    const int rise = q > p ? q - p : 0;
    return static_cast<std::uint8_t>(std::min(255, p + ((rise * weight) >> 8)));
}

void BrightenBytes(const std::uint8_t* p, const std::uint8_t* q, int fraction, std::uint8_t* out, std::size_t bytes)
{
    const int weight = fraction >> 2;
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = Brighten(p[i], q[i], weight);
}

} // namespace

std::uint8_t BrightenTowards(std::uint8_t p, std::uint8_t q, int fraction)
{
    return Brighten(p, q, fraction >> 2);
}

int ScaleBilinear(int srcLeft, int srcTop, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int srcStride,
                  const std::uint8_t* source, std::uint8_t* output, std::uint8_t* temp)
{
    if (srcWidth >= dstWidth && srcHeight >= dstHeight)
        return 0;
    const bool valid = srcLeft >= 0 && srcTop >= 0 && srcWidth > 0 && srcHeight > 0 && dstWidth > 0 &&
                       dstHeight > 0 && srcLeft + srcWidth <= srcStride && source && output && temp;
    if (!valid)
        return 0;
    ScaleRowsPass(srcLeft, srcTop, srcWidth, srcHeight, dstWidth, srcStride, source, temp, BrightenBytes);
    ScaleColumnsPass(srcHeight, dstWidth, dstHeight, temp, output, BrightenBytes);
    return 1;
}

} // namespace qarn::display
