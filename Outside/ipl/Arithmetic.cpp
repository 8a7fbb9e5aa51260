// Per-byte arithmetic between images of the same size and channel count:
// scaling by value / 255 (rounded to the nearest) and saturated addition.
#include "Outside/ipl/ImageViews.h"

#include <algorithm>

namespace {

template <typename Combine>
void EachByte(const cv::Mat& first, const cv::Mat* second, cv::Mat& destination, Combine combine)
{
    const int rowBytes = first.cols * first.channels();
    for (int y = 0; y < first.rows; ++y) {
        const unsigned char* a = first.ptr<unsigned char>(y);
        const unsigned char* b = second ? second->ptr<unsigned char>(y) : a;
        unsigned char* out = destination.ptr<unsigned char>(y);
        for (int i = 0; i < rowBytes; ++i)
            out[i] = static_cast<unsigned char>(std::min(255, combine(a[i], b[i])));
    }
}

} // namespace

extern "C" {

void iplMultiplySScale(IplImage* source, IplImage* destination, int value)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::ViewPair(source, destination);
        if (!pair || value < 0 || value > 0x7fffff)
            return;
        EachByte(pair->source, nullptr, pair->destination, [value](int p, int) { return (p * value + 127) / 255; });
    });
}

void iplAdd(IplImage* first, IplImage* second, IplImage* destination)
{
    ipl::GuardedVoid([&] {
        auto sources = ipl::ViewPair(first, second);
        auto out = ipl::ViewPair(first, destination);
        if (!sources || !out)
            return;
        EachByte(sources->source, &sources->destination, out->destination, [](int a, int b) { return a + b; });
    });
}

} // extern "C"
