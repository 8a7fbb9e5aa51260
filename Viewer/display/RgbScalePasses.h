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
// exists inside the crop, the pixel is blended (in the row pass with a
// fraction per byte, in the column pass with the one its rows share);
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

// Where the row pass reads, the same on every row: per output column the
// byte offsets of the sample and of the one it blends with from the crop's
// left edge, and per output byte the fraction, 0 where the sample is copied.
struct RowSamples {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> nextOffsets;
    std::vector<std::uint16_t> fractions;
};

inline RowSamples SamplesAlongRows(int cropWidth, int outWidth)
{
    const int step = cropWidth * 1024 / outWidth;
    const auto count = static_cast<std::size_t>(outWidth);
    RowSamples samples{std::vector<std::uint32_t>(count), std::vector<std::uint32_t>(count),
                       std::vector<std::uint16_t>(count * 3)};
    int position = 0;
    for (std::size_t column = 0; column < count; ++column, position += step) {
        const int sample = position >> kScaleFractionBits;
        const int fraction = sample + 1 < cropWidth ? position & kScaleFractionMask : 0;
        samples.offsets[column] = static_cast<std::uint32_t>(sample) * 3;
        samples.nextOffsets[column] = samples.offsets[column] + (fraction != 0 ? 3 : 0);
        for (std::size_t c = 0; c < 3; ++c)
            samples.fractions[column * 3 + c] = static_cast<std::uint16_t>(fraction);
    }
    return samples;
}

// Rows top .. top + cropHeight - 1 of a picture whose rows are
// sourceRowPixels pixels apart. Each row's samples and the samples they
// blend with are gathered into two packed rows, which `blendRow(p, next,
// fractions, out, bytes)` forms the output row from; a byte whose fraction
// is 0 is its sample.
template <typename BlendRow>
void ScaleRowsPass(int left, int top, int cropWidth, int cropHeight, int outWidth, int sourceRowPixels,
                   const std::uint8_t* source, std::uint8_t* intermediate, BlendRow blendRow)
{
    const RowSamples samples = SamplesAlongRows(cropWidth, outWidth);
    const std::size_t sourceRow = static_cast<std::size_t>(sourceRowPixels) * 3;
    const std::size_t outRow = static_cast<std::size_t>(outWidth) * 3;
    std::vector<std::uint8_t> gathered(outRow * 2);
    std::uint8_t* p = gathered.data();
    std::uint8_t* next = p + outRow;
    for (int row = 0; row < cropHeight; ++row) {
        const std::uint8_t* in = source + static_cast<std::size_t>(top + row) * sourceRow + left * std::size_t{3};
        for (std::size_t column = 0; column < samples.offsets.size(); ++column) {
            CopyPixel(in + samples.offsets[column], p + column * 3);
            CopyPixel(in + samples.nextOffsets[column], next + column * 3);
        }
        blendRow(p, next, samples.fractions.data(), intermediate + static_cast<std::size_t>(row) * outRow, outRow);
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
