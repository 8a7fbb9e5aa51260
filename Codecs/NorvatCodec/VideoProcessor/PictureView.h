#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "Codecs/NorvatCodec/NorvatCodec.h"

// Planes and line pitches of one picture in FFmpeg's terms.
struct PictureView {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    uint8_t* data[4] = {};
    int linesize[4] = {};
};

// True for the four picture formats of VideoFrameDesc.
bool KnownPictureFormat(uint32_t format);

// Bytes of a contiguous picture: w*h*3/2 for formats 0 and 1, w*h*3 for 2,
// w*h*4 for 3; 0 for another format or a side of 0 or less.
size_t PictureBytes(uint32_t format, int64_t width, int64_t height);

// Whether the sides suit the format: positive, and even for the planar
// formats, whose chroma planes are exactly half the luma plane each way.
bool UsablePictureSides(uint32_t format, int64_t width, int64_t height);

// The contiguous picture at `buffer`: planar pictures hold luma, then the
// plane at w*h, then the plane at w*h*5/4 (Cb then Cr for format 0, Cr then
// Cb for format 1).
PictureView ViewOfPicture(uint32_t format, int width, int height, void* buffer);

// Bytes per row of plane `index` of the view (its width in bytes).
int PlaneRowBytes(const PictureView& view, int index);
// Rows of plane `index`; 0 for a plane the format does not have.
int PlaneRows(const PictureView& view, int index);
