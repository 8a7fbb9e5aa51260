/*
 * Describes a contiguous picture buffer as planes and pitches, and gives the size arithmetic that
 * goes with it. PictureBytes and UsablePictureSides check a request before ViewOfPicture lays
 * planes over the memory; PlaneRowBytes and PlaneRows then tell code that walks the planes how far
 * to go. Views point into the caller's buffer and own nothing.
 */
#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"

namespace {

bool Planar(uint32_t format)
{
    return format == NORVATCODEC_FORMAT_YUV420 || format == NORVATCODEC_FORMAT_YV12;
}

int BytesPerPixel(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_RGB24: return 3;
    case AV_PIX_FMT_RGB0: return 4;
    default: return 1;
    }
}

} // namespace

bool KnownPictureFormat(uint32_t format)
{
    return format <= NORVATCODEC_FORMAT_RGB32;
}

size_t PictureBytes(uint32_t format, int64_t width, int64_t height)
{
    if (!KnownPictureFormat(format) || width <= 0 || height <= 0) {
        return 0;
    }
    // Both sides are widened before multiplying, so the product is not computed in 32-bit int on a
    // 64-bit build.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (format) {
    case NORVATCODEC_FORMAT_RGB24: return pixels * 3;
    case NORVATCODEC_FORMAT_RGB32: return pixels * 4;
    // Planar 4:2:0 takes one luma byte per pixel plus two quarter-size chroma planes: 8x4 gives 32
    // + 8 + 8 = 48.
    default: return pixels * 3 / 2;
    }
}

bool UsablePictureSides(uint32_t format, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    return !Planar(format) || (width % 2 == 0 && height % 2 == 0);
}

// Checks nothing itself: an unknown format would be laid out as planar, so format, sides and
// buffer size have to be verified beforehand.
PictureView ViewOfPicture(uint32_t format, int width, int height, void* buffer)
{
    PictureView view;
    view.width = width;
    view.height = height;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (format) {
    case NORVATCODEC_FORMAT_RGB24:
        view.format = AV_PIX_FMT_RGB24;
        view.data[0] = bytes;
        view.linesize[0] = width * 3;
        break;
    case NORVATCODEC_FORMAT_RGB32:
        view.format = AV_PIX_FMT_RGB0;
        view.data[0] = bytes;
        view.linesize[0] = width * 4;
        break;
    default: {
        view.format = AV_PIX_FMT_YUV420P;
        uint8_t* second = bytes + pixels;
        // For 640x480 the second plane starts at 307200 and the third at 384000, each 76800 bytes
        // long. YV12 differs only in which of them becomes data[1].
        uint8_t* third = bytes + pixels * 5 / 4;
        const bool crFirst = format == NORVATCODEC_FORMAT_YV12;
        view.data[0] = bytes;
        view.data[1] = crFirst ? third : second;
        view.data[2] = crFirst ? second : third;
        view.linesize[0] = width;
        view.linesize[1] = width / 2;
        view.linesize[2] = width / 2;
        break;
    }
    }
    return view;
}

int PlaneRowBytes(const PictureView& view, int index)
{
    if (view.format == AV_PIX_FMT_YUV420P) {
        // Index 3 also answers half the width here; PlaneRows gives 0 for it, so loops need both
        // values.
        return index == 0 ? view.width : view.width / 2;
    }
    return index == 0 ? view.width * BytesPerPixel(view.format) : 0;
}

int PlaneRows(const PictureView& view, int index)
{
    if (view.format == AV_PIX_FMT_YUV420P) {
        return index == 0 ? view.height : (index < 3 ? view.height / 2 : 0);
    }
    return index == 0 ? view.height : 0;
}
