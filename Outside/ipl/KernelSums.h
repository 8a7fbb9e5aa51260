#pragma once

#include "Outside/ipl/IplImage.h"

#include <opencv2/core.hpp>

namespace ipl {

// Convolves `source` with each kernel in exact integers: pixels outside the
// image repeat the nearest edge pixel, each kernel's weighted sums are
// shifted right (rounding towards minus infinity), the kernels' results are
// added and the total is stored saturated to 0..255 (to the signed 16-bit
// range when `destination` is a CV_16S picture). `destination` has the
// source's size and channels and may be the source itself. The kernels are
// usable ones (anchor inside, at most 31 x 31, shift below 31).
void ConvolveShifted(const cv::Mat& source, const IplConvKernel* const* kernels, int count, cv::Mat& destination);

} // namespace ipl
