#include "Outside/ipl/ImageViews.h"

namespace ipl {

std::optional<cv::Mat> View(IplImage* image)
{
    if (!image || !image->imageData || image->depth != IPL_DEPTH_8U)
        return std::nullopt;
    if (image->channels != 1 && image->channels != 3)
        return std::nullopt;
    if (image->width <= 0 || image->height <= 0 || image->widthStep < image->width * image->channels)
        return std::nullopt;
    return cv::Mat(image->height, image->width, CV_8UC(image->channels), image->imageData,
                   static_cast<std::size_t>(image->widthStep));
}

std::optional<ImagePair> ViewPair(IplImage* source, IplImage* destination)
{
    auto in = View(source);
    auto out = View(destination);
    if (!in || !out || in->size() != out->size() || in->channels() != out->channels())
        return std::nullopt;
    return ImagePair{*in, *out};
}

} // namespace ipl
