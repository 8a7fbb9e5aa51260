#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The two passes that enlarge a rectangle of a 24-bit picture in 10-bit
// fixed point: first along the rows into an intermediate buffer (rows of
// outWidth pixels), then down its columns into the destination. A position
// advances by crop * 1024 / out per output pixel; the sample is pos >> 10,
// the fraction pos & 1023. Where the fraction is not zero and a next sample
// exists inside the crop, `blend(p, next, fraction, out, bytes)` forms the
// pixel (the whole row in the column pass, whose rows share one fraction);
// otherwise the sample is copied. The scalers differ only in their blend.
namespace qarn::display {

inline constexpr int kScaleFractionBits = 10;
inline constexpr int kScaleFractionMask = (1 << kScaleFractionBits) - 1;

inline void CopyPixel(const std::uint8_t* p, std::uint8_t* out)
{
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

// Rows top .. top + cropHeight - 1 of a picture whose rows are
// sourceRowPixels pixels apart.
template <typename Blend>
void ScaleRowsPass(int left, int top, int cropWidth, int cropHeight, int outWidth, int sourceRowPixels,
                   const std::uint8_t* source, std::uint8_t* intermediate, Blend blend)
{
    const int step = cropWidth * 1024 / outWidth;
    const std::size_t sourceRow = static_cast<std::size_t>(sourceRowPixels) * 3;
    const std::size_t outRow = static_cast<std::size_t>(outWidth) * 3;
    for (int row = 0; row < cropHeight; ++row) {
        const std::uint8_t* in = source + static_cast<std::size_t>(top + row) * sourceRow;
        std::uint8_t* out = intermediate + static_cast<std::size_t>(row) * outRow;
        int position = 0;
        for (int column = 0; column < outWidth; ++column, position += step) {
            const int sample = position >> kScaleFractionBits;
            const int fraction = position & kScaleFractionMask;
            const std::uint8_t* p = in + static_cast<std::size_t>(left + sample) * 3;
            if (fraction != 0 && sample + 1 < cropWidth)
                blend(p, p + 3, fraction, out + static_cast<std::size_t>(column) * 3, std::size_t{3});
            else
                CopyPixel(p, out + static_cast<std::size_t>(column) * 3);
        }
    }
}

template <typename Blend>
void ScaleColumnsPass(int cropHeight, int outWidth, int outHeight, const std::uint8_t* intermediate,
                      std::uint8_t* destination, Blend blend)
{
    const int step = cropHeight * 1024 / outHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * 3;
    int position = 0;
    for (int row = 0; row < outHeight; ++row, position += step) {
        const int sample = position >> kScaleFractionBits;
        const int fraction = position & kScaleFractionMask;
        const std::uint8_t* in = intermediate + static_cast<std::size_t>(sample) * rowBytes;
        std::uint8_t* out = destination + static_cast<std::size_t>(row) * rowBytes;
        if (fraction != 0 && sample + 1 < cropHeight)
            blend(in, in + rowBytes, fraction, out, rowBytes);
        else
            std::memcpy(out, in, rowBytes);
    }
}

} // namespace qarn::display
