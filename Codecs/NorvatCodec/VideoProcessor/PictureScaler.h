#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"
#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"

// Converts and resizes pictures through libswscale, keeping its context for
// the next picture of the same shape. Pictures of equal size and format are
// copied plane by plane. The JPEG formats are taken as the plain planar
// formats at full range.
class PictureScaler {
public:
    PictureScaler() = default;
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // `flags` is the libswscale interpolation (SWS_AREA, SWS_BICUBIC...).
    // Returns 0 or the library's negative error code.
    int Scale(const PictureView& source, const PictureView& destination, int flags);

private:
    struct Shape {
        int sourceWidth = 0;
        int sourceHeight = 0;
        AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
        int destinationWidth = 0;
        int destinationHeight = 0;
        AVPixelFormat destinationFormat = AV_PIX_FMT_NONE;
        int flags = 0;
        bool operator==(const Shape&) const = default;
    };

    kit::ScalerPtr m_context;
    Shape m_shape;
};

// Copies every plane row by row (same size and format).
void CopyPicture(const PictureView& source, const PictureView& destination);
