/*
 * Softens interlacing by running a vertical 1-2-1 filter over a picture in place. BlendFields
 * takes each plane's extent from the PictureView helpers, and a plane reported with no rows is
 * skipped before its pointer is used.
 */
#include "Codecs/NorvatCodec/VideoProcessor/Deinterlacer.h"

#include <cstring>
#include <vector>

namespace {

void BlendPlane(uint8_t* plane, int rowBytes, int rows, int pitch)
{
    if (rows < 2 || rowBytes <= 0) {
        return;
    }
    std::vector<uint8_t> above(plane, plane + rowBytes);
    std::vector<uint8_t> current(rowBytes);
    for (int row = 0; row < rows; ++row) {
        uint8_t* line = plane + static_cast<ptrdiff_t>(row) * pitch;
        const uint8_t* below = row + 1 < rows ? line + pitch : line;
        std::memcpy(current.data(), line, static_cast<size_t>(rowBytes));
        for (int x = 0; x < rowBytes; ++x) {
            // The two buffers hold unfiltered rows: for 10, 20, 40 the middle gives (10 + 40 + 40
            // + 2) / 4 = 23, although the row above already reads 13 in the plane.
            line[x] = static_cast<uint8_t>((above[x] + 2 * current[x] + below[x] + 2) / 4);
        }
        above.swap(current);
    }
}

} // namespace

void BlendFields(const PictureView& picture)
{
    for (int plane = 0; plane < 4; ++plane) {
        BlendPlane(picture.data[plane], PlaneRowBytes(picture, plane), PlaneRows(picture, plane),
                   picture.linesize[plane]);
    }
}
