#pragma once

#include <cstdint>
#include <vector>

namespace qarn::clarifex {

class ProgressSink;

// One channel of a picture or of a field, a byte per pixel.
struct BytePlane {
    BytePlane(int rowCount, int rowWidth)
        : rows(rowCount), width(rowWidth), data(static_cast<std::size_t>(rowCount) * rowWidth)
    {
    }
    std::uint8_t* Row(int r) { return data.data() + static_cast<std::size_t>(r) * width; }
    const std::uint8_t* Row(int r) const { return data.data() + static_cast<std::size_t>(r) * width; }

    int rows;
    int width;
    std::vector<std::uint8_t> data;
};

// The middle of three values.
int Median3(int a, int b, int c);

// Fills the frame plane (2n rows) from a field of n rows: field row r
// becomes frame row 2r + parity, and each other row is interpolated along
// the edge direction that fits the lines above and below best.
void EdgeDirectedInterpolate(const BytePlane& field, BytePlane& frame, int parity);

// Builds a frame plane from the current field (kept on rows of `parity`)
// and rebuilds the other rows from the temporal average of the previous and
// next fields, blended towards the edge-directed value where the 8 x 4
// blocks show motion.
void BlendInterpolation(BytePlane& out, const BytePlane& previous, const BytePlane& current, const BytePlane& next,
                        int parity);

// Deinterlaces `current` (width x height, rows of 3-byte pixels) with the
// help of `previous`: the even rows of `current` are kept; the odd rows of
// channel 0 come from the blended interpolation, those of channels 1 and 2
// from the average of the rows above and below. An odd height's last row is
// the current picture's. The result has the pictures' size; progress runs
// over 0..height when a sink is given.
std::vector<std::uint8_t> DeinterlaceFrame(const std::uint8_t* previous, const std::uint8_t* current, int width,
                                           int height, ProgressSink* progress);

} // namespace qarn::clarifex
