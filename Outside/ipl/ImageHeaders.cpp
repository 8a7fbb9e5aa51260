// Image headers, their pixels, and filling.
#include "Outside/ipl/ImageViews.h"

#include <cstdlib>
#include <cstring>

extern "C" {

// Returns null for a layout the checks refuse or when memory runs out. The new header has no
// pixels: imageData stays null until iplAllocateImage or the caller sets it.
IplImage* iplCreateImageHeader(int channels, int /*alphaChannel*/, int depth, const char* colourModel,
                               const char* channelSequence, int dataOrder, int origin, int align, int width,
                               int height)
{
    if ((channels != 1 && channels != 3) || (depth != IPL_DEPTH_8U && depth != IPL_DEPTH_16S) || width <= 0 ||
        height <= 0 ||
        (align != IPL_ALIGN_DWORD && align != IPL_ALIGN_QWORD) || width > (1 << 15) || height > (1 << 15))
        return nullptr;
    auto* image = static_cast<IplImage*>(std::calloc(1, sizeof(IplImage)));
    if (!image)
        return nullptr;
    image->size = sizeof(IplImage);
    image->channels = channels;
    image->depth = depth;
    // At most three characters are copied into the zeroed four-byte fields, so the last byte
    // always ends the string; "GRAY" is kept as "GRA".
    std::strncpy(image->colourModel, colourModel ? colourModel : "", 3);
    std::strncpy(image->channelSequence, channelSequence ? channelSequence : "", 3);
    image->dataOrder = dataOrder;
    image->origin = origin;
    image->align = align;
    image->width = width;
    image->height = height;
    const int bytes = depth == IPL_DEPTH_16S ? 2 : 1;
    // Rounds the row up to a multiple of align: 5 pixels of 3 bytes with align 4 give (15 + 3) / 4
    // * 4 = 16.
    image->widthStep = (width * channels * bytes + align - 1) / align * align;
    image->imageSize = image->widthStep * height;
    return image;
}

void iplAllocateImage(IplImage* image, int doFill, int fillValue)
{
    // A header that already has pixels is left alone, so neither an earlier allocation nor the
    // caller's picture is lost.
    if (!image || image->imageData || image->imageSize <= 0)
        return;
    image->imageData = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(image->imageSize)));
    if (!image->imageData)
        return;
    image->ownsData = 1;
    // The fill works on bytes, row padding included: a fillValue of 1 makes each 16-bit pixel 257.
    if (doFill)
        std::memset(image->imageData, fillValue, static_cast<std::size_t>(image->imageSize));
}

void iplDeallocate(IplImage* image, int what)
{
    if (!image)
        return;
    // Pixels are released only when the library allocated them: a header laid
    // over the caller's picture never frees that picture.
    if ((what & IPL_IMAGE_DATA) && image->ownsData) {
        std::free(image->imageData);
        // Clearing both fields makes a repeated release of the pixels harmless and lets
        // iplAllocateImage run again on a header that is kept.
        image->imageData = nullptr;
        image->ownsData = 0;
    }
    if (what & IPL_IMAGE_HEADER)
        std::free(image);
}

void iplSet(IplImage* image, int fillValue)
{
    // View takes 8-bit images only, so a 16-bit one stays unchanged. Values saturate here, 300
    // becoming 255.
    ipl::GuardedVoid([&] {
        if (auto pixels = ipl::View(image))
            pixels->setTo(cv::Scalar::all(fillValue));
    });
}

} // extern "C"
