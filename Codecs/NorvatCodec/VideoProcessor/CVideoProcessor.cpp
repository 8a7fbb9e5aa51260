/*
 * Crops, deinterlaces, converts and scales one picture into another. Both entry points check the
 * descriptors, wrap the caller's memory in PictureViews, blend the fields in a private copy when
 * asked, and pass source and destination to RunChain. ProcessVideo works on contiguous buffers and
 * can crop; ProcessVideo2 takes a pointer and a pitch for each plane and uses the whole picture.
 * The views own no memory, so the vector behind a deinterlaced copy has to outlive the scaling.
 */
#include "Codecs/NorvatCodec/VideoProcessor/CVideoProcessor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "Codecs/NorvatCodec/VideoProcessor/Deinterlacer.h"
#include "Codecs/NorvatCodec/VideoProcessor/PictureScaler.h"
#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"
#include "Codecs/NorvatCodec/dllmain/CodecLog.h"

namespace {

constexpr const char* kSource = "VideoProcessor";

struct CropRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

bool UsableFrame(const VideoFrameDesc& frame)
{
    return KnownPictureFormat(frame.format) && frame.buffer != nullptr &&
           UsablePictureSides(frame.format, frame.width, frame.height);
}

// Makes an odd crop extent even by moving the far edge, else the near one.
void MakeEven(int32_t& nearEdge, int32_t& farEdge, int32_t extent)
{
    // With an extent of 100, edges 10 and 21 become 10 and 22, while 11 and 100 become 10 and 100.
    // Edges 0 and 101 in an extent of 101 have no room to move and stay odd.
    if ((farEdge - nearEdge) % 2 == 0 || farEdge - nearEdge > extent) {
        return;
    }
    if (farEdge < extent) {
        ++farEdge;
    } else if (nearEdge > 0) {
        --nearEdge;
    }
}

PictureView CropView(const PictureView& view, const CropRect& rect)
{
    PictureView cropped = view;
    cropped.width = rect.right - rect.left;
    cropped.height = rect.bottom - rect.top;
    if (view.format == AV_PIX_FMT_YUV420P) {
        cropped.data[0] += static_cast<ptrdiff_t>(rect.top) * view.linesize[0] + rect.left;
        for (int plane = 1; plane < 3; ++plane) {
            // Chroma has half the rows and columns, and odd edges round down: left 5 starts at
            // luma column 5 and chroma column 2.
            cropped.data[plane] += static_cast<ptrdiff_t>(rect.top / 2) * view.linesize[plane] + rect.left / 2;
        }
    } else {
        // The pixel size comes from the row itself: an RGB24 row of 1920 bytes over 640 pixels
        // gives 3.
        const int bytesPerPixel = PlaneRowBytes(view, 0) / view.width;
        cropped.data[0] += static_cast<ptrdiff_t>(rect.top) * view.linesize[0] + rect.left * bytesPerPixel;
    }
    return cropped;
}

// A contiguous copy of `source` whose fields are blended.
PictureView DeinterlacedCopy(const PictureView& source, uint32_t format, std::vector<uint8_t>& storage)
{
    // BlendFields changes its picture in place, so it gets a copy and the caller's input stays as
    // it was. The returned view points into storage, which must not be resized or destroyed while
    // the view is in use.
    storage.resize(PictureBytes(format, source.width, source.height));
    PictureView copy = ViewOfPicture(format, source.width, source.height, storage.data());
    CopyPicture(source, copy);
    BlendFields(copy);
    return copy;
}

int32_t RunChain(const PictureView& source, const PictureView& destination, int flags, const char* function)
{
    PictureScaler scaler;
    const int error = scaler.Scale(source, destination, flags);
    if (error != 0) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, function, "CVideoProcessor::ProcessVideo - GetFrame returned error %d",
                    error);
        return 1;
    }
    return 0;
}

bool UsablePlanes(const VideoPlanesDesc& desc)
{
    // The width limit keeps a row of four bytes per pixel within int range, and both limits make
    // the casts to int below lossless.
    if (!KnownPictureFormat(desc.format) || !UsablePictureSides(desc.format, desc.width, desc.height) ||
        desc.width > INT32_MAX / 4 || desc.height > INT32_MAX) {
        return false;
    }
    // Only the plane dimensions are needed from this view, so it gets no buffer.
    const PictureView shape = ViewOfPicture(desc.format, static_cast<int>(desc.width), static_cast<int>(desc.height),
                                            nullptr);
    for (int plane = 0; plane < 3; ++plane) {
        // The first plane without rows ends the check, so formats with fewer planes need no
        // pointers for the rest.
        if (PlaneRows(shape, plane) == 0) {
            break;
        }
        // The pitch may be negative, so its magnitude is compared. Widening to 64 bits first
        // matters because the magnitude of INT32_MIN does not fit in 32 bits.
        if (desc.plane[plane] == nullptr || std::abs(static_cast<int64_t>(desc.pitch[plane])) < PlaneRowBytes(shape, plane)) {
            return false;
        }
    }
    return true;
}

PictureView ViewOfPlanes(const VideoPlanesDesc& desc)
{
    PictureView view = ViewOfPicture(desc.format, static_cast<int>(desc.width), static_cast<int>(desc.height), nullptr);
    const bool crFirst = desc.format == NORVATCODEC_FORMAT_YV12;
    for (int plane = 0; plane < 3; ++plane) {
        // YV12 lists Cr before Cb, while the view wants Cb in plane 1 and Cr in plane 2: plane 1
        // reads entry 2 and plane 2 reads entry 1.
        const int given = crFirst && plane > 0 ? 3 - plane : plane;
        if (PlaneRows(view, plane) > 0) {
            view.data[plane] = static_cast<uint8_t*>(desc.plane[given]);
            view.linesize[plane] = desc.pitch[given];
        }
    }
    return view;
}

} // namespace

int32_t CVideoProcessor::ProcessVideo(const VideoFrameDesc* in, VideoFrameDesc* out, int32_t deinterlace,
                                      int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    constexpr const char* kFunction = "CVideoProcessor::ProcessVideo";
    if (in == nullptr || out == nullptr || !UsableFrame(*in) || !UsableFrame(*out)) {
        return 2;
    }
    const size_t sourceBytes = PictureBytes(in->format, in->width, in->height);
    if (in->bufferSize < 0 || static_cast<size_t>(in->bufferSize) < sourceBytes) {
        CODEC_LOG_A(NORVATLOG_ERROR, kSource, kFunction, "CVideoProcessor::ProcessVideo - input buffer too small: %d < %zu",
                    in->bufferSize, sourceBytes);
        return 1;
    }
    CropRect rect{0, 0, in->width, in->height};
    // The crop applies only when all four edges pass this test; otherwise, as with all zeros, the
    // whole picture is used. Right and bottom are exclusive, so left 10 and right 20 keep ten
    // columns.
    if (left >= 0 && top >= 0 && right > 0 && bottom > 0) {
        if (left >= right || top >= bottom) {
            return 2;
        }
        rect = {left, top, right, bottom};
        MakeEven(rect.left, rect.right, in->width);
        MakeEven(rect.top, rect.bottom, in->height);
        // Checked after the edges were made even, and before any view is built, since CropView
        // moves the plane pointers without a bounds check.
        if (rect.right > in->width || rect.bottom > in->height) {
            CODEC_LOG_A(NORVATLOG_ERROR, kSource, kFunction, "CVideoProcessor::ProcessVideo - Crop returned error %d", -1);
            return 1;
        }
    }
    const size_t destinationBytes = PictureBytes(out->format, out->width, out->height);
    if (out->bufferSize < 0 || static_cast<size_t>(out->bufferSize) < destinationBytes) {
        CODEC_LOG_A(NORVATLOG_ERROR, kSource, kFunction,
                    "CVideoProcessor::ProcessVideo - output buffer too small: %d < %zu", out->bufferSize,
                    destinationBytes);
        return 1;
    }
    PictureView source = ViewOfPicture(in->format, in->width, in->height, in->buffer);
    std::vector<uint8_t> deinterlaced;
    // Blending runs on the full picture because rect is in full-picture coordinates; CropView then
    // only shifts pointers into the copy.
    if (deinterlace != 0) {
        source = DeinterlacedCopy(source, in->format, deinterlaced);
    }
    source = CropView(source, rect);
    const PictureView destination = ViewOfPicture(out->format, out->width, out->height, out->buffer);
    // The cropped size counts, and growth on one side is enough: 640x480 to 800x240 uses bicubic.
    // The area filter serves equal sizes and pure reductions.
    const bool enlarging = source.width < destination.width || source.height < destination.height;
    return RunChain(source, destination, enlarging ? SWS_BICUBIC : SWS_AREA, kFunction);
}

int32_t CVideoProcessor::ProcessVideo2(const VideoPlanesDesc* in, VideoPlanesDesc* out, int32_t deinterlace)
{
    if (in == nullptr || out == nullptr || !UsablePlanes(*in) || !UsablePlanes(*out)) {
        return 2;
    }
    PictureView source = ViewOfPlanes(*in);
    std::vector<uint8_t> deinterlaced;
    if (deinterlace != 0) {
        source = DeinterlacedCopy(source, in->format, deinterlaced);
    }
    // The area filter is used here at every size ratio, unlike in ProcessVideo.
    return RunChain(source, ViewOfPlanes(*out), SWS_AREA, "CVideoProcessor::ProcessVideo2");
}
