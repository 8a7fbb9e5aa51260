/*
 * Enlarges a crop of a 24-bit picture by plain linear blending, where a channel may rise or fall
 * towards its neighbour. The scaler checks its arguments, then runs the row pass into the
 * intermediate buffer and the column pass from there into the destination. The buffer class
 * supplies storage for both, which must be reserved before its pointers are taken.
 */
#include "Viewer/display/RgbScaler.h"

#include "Viewer/display/RgbScalePasses.h"

#include <cstddef>

namespace {

// (p * 1024 + (next - p) * f) >> 10 for each byte.
void Blend(const std::uint8_t* p, const std::uint8_t* next, int fraction, std::uint8_t* out, std::size_t bytes)
{
    // With a fraction of 0..1023 the result stays between the two samples, so the cast loses
    // nothing: 100 towards 50 at 512 gives (102400 - 25600) >> 10 = 75.
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>((p[i] * 1024 + (next[i] - p[i]) * fraction) >>
                                           qarn::display::kScaleFractionBits);
}

} // namespace

int ScaleRgbRect(int left, int top, int cropWidth, int cropHeight, int outWidth, int outHeight, int pictureWidth,
                 int pictureHeight, const std::uint8_t* source, std::uint8_t* destination,
                 std::uint8_t* intermediate)
{
    // Both directions must be covered to refuse here; a crop of 300 rows going to 200 still passes
    // if its width grows, and the column pass then skips rows.
    if (cropWidth >= outWidth && cropHeight >= outHeight)
        return 0;
    if (outWidth < pictureWidth)
        return 0;
    const bool cropInside = left >= 0 && top >= 0 && cropWidth > 0 && cropHeight > 0 &&
                            left + cropWidth <= pictureWidth && top + cropHeight <= pictureHeight;
    // outWidth needs no test of its own: it is at least pictureWidth, which holds a crop of
    // positive width. outHeight is a divisor in the column pass.
    if (!cropInside || outHeight <= 0 || !source || !destination || !intermediate)
        return 0;
    // A lambda, not the function's address, so that the passes inline it.
    const auto blend = [](const std::uint8_t* p, const std::uint8_t* next, int fraction, std::uint8_t* out,
                          std::size_t bytes) { Blend(p, next, fraction, out, bytes); };
    const auto blendRow = [](const std::uint8_t* p, const std::uint8_t* next, const std::uint16_t* fractions,
                             std::uint8_t* out, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i)
            Blend(p + i, next + i, fractions[i], out + i, 1);
    };
    qarn::display::ScaleRowsPass(left, top, cropWidth, cropHeight, outWidth, pictureWidth, source, intermediate,
                                 blendRow);
    qarn::display::ScaleColumnsPass(cropHeight, outWidth, outHeight, intermediate, destination, blend);
    return 1;
}

bool ScalingBuffers::Reserve(int outWidth, int outHeight, int cropHeight)
{
    if (outWidth <= 0 || outHeight <= 0 || cropHeight <= 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * 3;
    const std::size_t scaled = rowBytes * static_cast<std::size_t>(outHeight);
    const std::size_t intermediate = rowBytes * static_cast<std::size_t>(cropHeight);
    // The buffers only grow, and growing may move them, so pointers fetched before this call may
    // no longer be valid.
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
