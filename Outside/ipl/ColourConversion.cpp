// Colour to grey and back.
//
// Grey is the Rec. 601 luma 0.299 R + 0.587 G + 0.114 B, computed by OpenCV
// in fixed point and rounded to the nearest value (pure red 255 gives 76,
// pure green 150, pure blue 29). Back to colour, each channel is the grey
// value times its factor, rounded to the nearest value and saturated.
#include "Outside/ipl/ImageViews.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

bool IsRgbOrder(const IplImage* image)
{
    return std::strncmp(image->channelSequence, "RGB", 3) == 0;
}

} // namespace

extern "C" {

void iplColorToGray(IplImage* source, IplImage* destination)
{
    ipl::GuardedVoid([&] {
        auto colour = ipl::View(source);
        auto grey = ipl::View(destination);
        if (!colour || !grey || colour->channels() != 3 || grey->channels() != 1 || colour->size() != grey->size())
            return;
        cv::cvtColor(*colour, *grey, IsRgbOrder(source) ? cv::COLOR_RGB2GRAY : cv::COLOR_BGR2GRAY);
    });
}

void iplGrayToColor(IplImage* source, IplImage* destination, float redFactor, float greenFactor, float blueFactor)
{
    ipl::GuardedVoid([&] {
        auto grey = ipl::View(source);
        auto colour = ipl::View(destination);
        if (!grey || !colour || grey->channels() != 1 || colour->channels() != 3 || grey->size() != colour->size())
            return;
        if (redFactor == greenFactor && greenFactor == blueFactor) {
            // One factor: the three channels are the same scaled grey.
            cv::Mat scaled;
            if (redFactor != 1.0f)
                grey->convertTo(scaled, CV_8U, redFactor);
            cv::cvtColor(redFactor != 1.0f ? scaled : *grey, *colour, cv::COLOR_GRAY2BGR);
            return;
        }
        cv::Mat red, green, blue;
        grey->convertTo(red, CV_8U, redFactor);
        grey->convertTo(green, CV_8U, greenFactor);
        grey->convertTo(blue, CV_8U, blueFactor);
        const bool rgb = IsRgbOrder(destination);
        const cv::Mat planes[] = {rgb ? red : blue, green, rgb ? blue : red};
        cv::merge(planes, 3, *colour);
    });
}

} // extern "C"
