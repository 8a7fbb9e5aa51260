#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The two passes that enlarge a rectangle of a 24-bit picture in 10-bit
// fixed point: first along the rows into an intermediate buffer (rows of
// outWidth pixels), then down its columns into the destination. A position
// advances by crop * 1024 / out per output pixel; the sample is pos >> 10,
// the fraction pos & 1023. Where the fraction is not zero and a next sample
// exists inside the crop, the pixel is blended: by `blendPixel(p, next,
// fraction, out)` (three bytes) in the row pass, by `blend(p, next,
// fraction, out, bytes)` over the whole row in the column pass, whose rows
// share one fraction; otherwise the sample is copied. The scalers differ
// only in their blend.
namespace qarn::display {

inline constexpr int kScaleFractionBits = 10;
inline constexpr int kScaleFractionMask = (1 << kScaleFractionBits) - 1;

inline void CopyPixel(const std::uint8_t* p, std::uint8_t* out)
{
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

// Where each output column of the row pass reads, the same on every row:
// the sample's byte offset from the crop's left edge and the fraction, 0
// where the sample is copied.
struct ColumnSample {
    std::size_t offset;
    int fraction;
};

inline std::vector<ColumnSample> ColumnSamples(int cropWidth, int outWidth)
{
    const int step = cropWidth * 1024 / outWidth;
    std::vector<ColumnSample> columns(static_cast<std::size_t>(outWidth));
    int position = 0;
    for (ColumnSample& column : columns) {
        const int sample = position >> kScaleFractionBits;
        const int fraction = position & kScaleFractionMask;
        column = {static_cast<std::size_t>(sample) * 3, sample + 1 < cropWidth ? fraction : 0};
        position += step;
    }
    return columns;
}

// Rows top .. top + cropHeight - 1 of a picture whose rows are
// sourceRowPixels pixels apart.
template <typename BlendPixel>
void ScaleRowsPass(int left, int top, int cropWidth, int cropHeight, int outWidth, int sourceRowPixels,
                   const std::uint8_t* source, std::uint8_t* intermediate, BlendPixel blendPixel)
{
    const std::vector<ColumnSample> columns = ColumnSamples(cropWidth, outWidth);
    const std::size_t sourceRow = static_cast<std::size_t>(sourceRowPixels) * 3;
    const std::size_t outRow = static_cast<std::size_t>(outWidth) * 3;
    for (int row = 0; row < cropHeight; ++row) {
        const std::uint8_t* in = source + static_cast<std::size_t>(top + row) * sourceRow + left * std::size_t{3};
        std::uint8_t* out = intermediate + static_cast<std::size_t>(row) * outRow;
        for (const ColumnSample& column : columns) {
            const std::uint8_t* p = in + column.offset;
            if (column.fraction != 0)
                blendPixel(p, p + 3, column.fraction, out);
            else
                CopyPixel(p, out);
            out += 3;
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
