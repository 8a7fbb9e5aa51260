#include "Viewer/display/RgbScaler.h"

#include <cstddef>

namespace {

constexpr int kFractionBits = 10;
constexpr int kFractionMask = (1 << kFractionBits) - 1;

// (p * 1024 + (next - p) * f) >> 10 for each of the three bytes of a pixel.
void Blend(const std::uint8_t* p, const std::uint8_t* next, int fraction, std::uint8_t* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>((p[i] * 1024 + (next[i] - p[i]) * fraction) >> kFractionBits);
}

void Copy(const std::uint8_t* p, std::uint8_t* out)
{
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

void ScaleRows(int left, int top, int cropWidth, int cropHeight, int outWidth, int pictureWidth,
               const std::uint8_t* source, std::uint8_t* intermediate)
{
    const int step = cropWidth * 1024 / outWidth;
    const std::size_t sourceRow = static_cast<std::size_t>(pictureWidth) * 3;
    const std::size_t outRow = static_cast<std::size_t>(outWidth) * 3;
    for (int row = 0; row < cropHeight; ++row) {
        const std::uint8_t* in = source + static_cast<std::size_t>(top + row) * sourceRow;
        std::uint8_t* out = intermediate + static_cast<std::size_t>(row) * outRow;
        int accumulator = 0;
        for (int column = 0; column < outWidth; ++column, accumulator += step) {
            const int x = left + (accumulator >> kFractionBits);
            const int fraction = accumulator & kFractionMask;
            const std::uint8_t* p = in + static_cast<std::size_t>(x) * 3;
            if (fraction != 0 && x + 1 < left + cropWidth)
                Blend(p, p + 3, fraction, out + column * 3);
            else
                Copy(p, out + column * 3);
        }
    }
}

void ScaleColumns(int cropHeight, int outWidth, int outHeight, const std::uint8_t* intermediate,
                  std::uint8_t* destination)
{
    const int step = cropHeight * 1024 / outHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * 3;
    int accumulator = 0;
    for (int row = 0; row < outHeight; ++row, accumulator += step) {
        const int y = accumulator >> kFractionBits;
        const int fraction = accumulator & kFractionMask;
        const std::uint8_t* in = intermediate + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* out = destination + static_cast<std::size_t>(row) * rowBytes;
        const bool blend = fraction != 0 && y + 1 < cropHeight;
        for (int column = 0; column < outWidth; ++column) {
            const std::uint8_t* p = in + column * 3;
            if (blend)
                Blend(p, p + rowBytes, fraction, out + column * 3);
            else
                Copy(p, out + column * 3);
        }
    }
}

} // namespace

int ScaleRgbRect(int left, int top, int cropWidth, int cropHeight, int outWidth, int outHeight, int pictureWidth,
                 int pictureHeight, const std::uint8_t* source, std::uint8_t* destination,
                 std::uint8_t* intermediate)
{
    if (cropWidth >= outWidth && cropHeight >= outHeight)
        return 0;
    if (outWidth < pictureWidth)
        return 0;
    const bool cropInside = left >= 0 && top >= 0 && cropWidth > 0 && cropHeight > 0 &&
                            left + cropWidth <= pictureWidth && top + cropHeight <= pictureHeight;
    if (!cropInside || outHeight <= 0 || !source || !destination || !intermediate)
        return 0;
    ScaleRows(left, top, cropWidth, cropHeight, outWidth, pictureWidth, source, intermediate);
    ScaleColumns(cropHeight, outWidth, outHeight, intermediate, destination);
    return 1;
}

bool ScalingBuffers::Reserve(int outWidth, int outHeight, int cropHeight)
{
    if (outWidth <= 0 || outHeight <= 0 || cropHeight <= 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * 3;
    const std::size_t scaled = rowBytes * static_cast<std::size_t>(outHeight);
    const std::size_t intermediate = rowBytes * static_cast<std::size_t>(cropHeight);
    if (m_scaled.size() < scaled)
        m_scaled.resize(scaled);
    if (m_intermediate.size() < intermediate)
        m_intermediate.resize(intermediate);
    return true;
}

ScalingBuffers& ScalingBuffers::Shared()
{
    static ScalingBuffers buffers;
    return buffers;
}
