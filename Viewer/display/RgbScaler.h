#pragma once

#include <cstdint>
#include <vector>

// Enlarges a crop rectangle of a 24-bit picture (rows of pictureWidth pixels
// without padding) to outWidth x outHeight with bilinear interpolation in
// 10-bit fixed point: first along the rows into `intermediate` (cropHeight
// rows of outWidth pixels), then down the columns into `destination`.
// Returns 0 when the crop already covers the output in both directions, when
// the output is narrower than the picture, or when the crop does not lie
// inside the picture.
int ScaleRgbRect(int left, int top, int cropWidth, int cropHeight, int outWidth, int outHeight, int pictureWidth,
                 int pictureHeight, const std::uint8_t* source, std::uint8_t* destination,
                 std::uint8_t* intermediate);

// The scaled picture and the intermediate rows that every window draws
// through, sized from the display area they serve instead of a fixed screen
// size. Used under the process-wide drawing lock only.
class ScalingBuffers {
public:
    // Makes both buffers large enough for an output of outWidth x outHeight
    // from a crop of cropHeight rows; false when a size is not positive.
    bool Reserve(int outWidth, int outHeight, int cropHeight);

    std::uint8_t* Scaled() { return m_scaled.data(); }
    std::uint8_t* Intermediate() { return m_intermediate.data(); }

    static ScalingBuffers& Shared();

private:
    std::vector<std::uint8_t> m_scaled;
    std::vector<std::uint8_t> m_intermediate;
};
