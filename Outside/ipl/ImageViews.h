#pragma once

#include "Outside/ipl/IplImage.h"

#include <opencv2/core.hpp>

#include <optional>

namespace ipl {

// An OpenCV view of an image's pixels, when the header describes pixels the
// library can work on: 8-bit, one or three channels, rows long enough.
std::optional<cv::Mat> View(IplImage* image);
// The same, also for signed 16-bit pixels.
std::optional<cv::Mat> AnyDepthView(IplImage* image);

// Views of a source and a destination of the same size and channel count.
struct ImagePair {
    cv::Mat source;
    cv::Mat destination;
};
std::optional<ImagePair> ViewPair(IplImage* source, IplImage* destination);
// The same where either side may also be signed 16-bit.
std::optional<ImagePair> AnyDepthPair(IplImage* source, IplImage* destination);

// Runs `work` and swallows every exception: nothing leaves the library.
template <typename Work>
auto Guarded(Work work, decltype(work()) onFailure = {}) noexcept -> decltype(work())
{
    try {
        return work();
    } catch (...) {
        return onFailure;
    }
}

template <typename Work>
void GuardedVoid(Work work) noexcept
{
    try {
        work();
    } catch (...) {
    }
}

} // namespace ipl
