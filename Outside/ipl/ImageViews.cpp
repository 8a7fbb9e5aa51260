/*
 * Turns image headers into OpenCV matrices over the same pixels, so that filters write straight
 * into the caller's image. The public functions differ only in whether 16-bit pixels pass and
 * whether two images must match; an empty result means the header was refused.
 */
#include "Outside/ipl/ImageViews.h"

namespace ipl {

namespace {

std::optional<cv::Mat> ViewOf(IplImage* image, bool wideToo)
{
    if (!image || !image->imageData)
        return std::nullopt;
    const bool wide = image->depth == IPL_DEPTH_16S;
    if (image->depth != IPL_DEPTH_8U && !(wide && wideToo))
        return std::nullopt;
    if (image->channels != 1 && image->channels != 3)
        return std::nullopt;
    const int bytes = wide ? 2 : 1;
    // A step shorter than the packed row would make rows overlap; a longer one is padding, which
    // the matrix skips.
    if (image->width <= 0 || image->height <= 0 || image->widthStep < image->width * image->channels * bytes)
        return std::nullopt;
    // The matrix borrows the pixels without owning them, so it must not be used after they are
    // freed.
    return cv::Mat(image->height, image->width, wide ? CV_16SC(image->channels) : CV_8UC(image->channels),
                   image->imageData, static_cast<std::size_t>(image->widthStep));
}

std::optional<ImagePair> PairOf(std::optional<cv::Mat> in, std::optional<cv::Mat> out)
{
    // Depths are not compared, which lets AnyDepthPair join an 8-bit source to a 16-bit
    // destination.
    if (!in || !out || in->size() != out->size() || in->channels() != out->channels())
        return std::nullopt;
    return ImagePair{*in, *out};
}

} // namespace

std::optional<cv::Mat> View(IplImage* image)
{
    return ViewOf(image, false);
}

std::optional<cv::Mat> AnyDepthView(IplImage* image)
{
    return ViewOf(image, true);
}

std::optional<ImagePair> ViewPair(IplImage* source, IplImage* destination)
{
    return PairOf(View(source), View(destination));
}

std::optional<ImagePair> AnyDepthPair(IplImage* source, IplImage* destination)
{
    return PairOf(AnyDepthView(source), AnyDepthView(destination));
}

} // namespace ipl
