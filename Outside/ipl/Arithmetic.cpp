// Per-byte arithmetic between images of the same size and channel count:
// scaling by value / 255 (rounded to the nearest) and saturated addition.
#include "Outside/ipl/ImageViews.h"

#include <opencv2/core.hpp>

#include <algorithm>

extern "C" {

void iplMultiplySScale(IplImage* source, IplImage* destination, int value)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::ViewPair(source, destination);
        if (!pair || value < 0 || value > 0x7fffff)
            return;
        cv::Mat table(1, 256, CV_8U);
        for (int p = 0; p < 256; ++p)
            table.at<unsigned char>(p) = static_cast<unsigned char>(std::min(255, (p * value + 127) / 255));
        cv::LUT(pair->source, table, pair->destination);
    });
}

void iplAdd(IplImage* first, IplImage* second, IplImage* destination)
{
    ipl::GuardedVoid([&] {
        auto sources = ipl::ViewPair(first, second);
        auto out = ipl::ViewPair(first, destination);
        if (!sources || !out)
            return;
        cv::add(sources->source, sources->destination, out->destination);
    });
}

} // extern "C"
