#pragma once

#include <cstdint>

#include "Codecs/NorvatCodec/NorvatCodec.h"

// Converts a picture between the four picture formats with optional
// deinterlacing, cropping and resizing. Results: 0 success, 1 failure,
// 2 a NULL or malformed argument or a bad rectangle.
class CVideoProcessor {
public:
    // Crop rectangle in the order left, top, right, bottom; it applies when
    // left >= 0, top >= 0, right > 0 and bottom > 0.
    static int32_t ProcessVideo(const VideoFrameDesc* in, VideoFrameDesc* out, int32_t deinterlace, int32_t left,
                                int32_t top, int32_t right, int32_t bottom);
    static int32_t ProcessVideo2(const VideoPlanesDesc* in, VideoPlanesDesc* out, int32_t deinterlace);
};
