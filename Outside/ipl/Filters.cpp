// Neighbourhood filters: convolution, the fixed sharpening filter and blur.
//
// Pixels outside the image repeat the nearest edge pixel. A convolution sums
// the kernel-weighted pixels of each channel, shifts the sum right (rounding
// towards minus infinity) and saturates it to 0..255; several kernels add
// their shifted results. The fixed filter IPL_SHARPEN_3x3 is
// 5 x centre - (left + right + up + down), saturated; the fixed Gaussians are
// the 3 x 3 and 5 x 5 binomial kernels, their sums divided by 16 and 256 and
// rounded half up. Blur is the mean of the neighbourhood, rounded half up.
#include "Outside/ipl/ImageViews.h"
#include "Outside/ipl/KernelSums.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kLargestKernelSide = 31;

bool IsUsable(const IplConvKernel* kernel)
{
    return kernel && kernel->values && kernel->columns > 0 && kernel->rows > 0 &&
           kernel->columns <= kLargestKernelSide && kernel->rows <= kLargestKernelSide && kernel->anchorX >= 0 &&
           kernel->anchorX < kernel->columns && kernel->anchorY >= 0 && kernel->anchorY < kernel->rows &&
           kernel->shiftRight >= 0 && kernel->shiftRight < 31;
}

// The fixed filters as kernels: values, side and the shift whose half is
// added first to round the sum half up (0: no rounding).
struct FixedKernel {
    std::vector<int> values;
    int side;
    int shift;
};

std::vector<int> OuterProduct(const std::vector<int>& taps)
{
    std::vector<int> values;
    for (int a : taps)
        for (int b : taps)
            values.push_back(a * b);
    return values;
}

std::optional<FixedKernel> FixedKernelOf(int filter)
{
    switch (filter) {
    case IPL_GAUSSIAN_3x3:
        return FixedKernel{OuterProduct({1, 2, 1}), 3, 4};
    case IPL_GAUSSIAN_5x5:
        return FixedKernel{OuterProduct({1, 4, 6, 4, 1}), 5, 8};
    case IPL_SHARPEN_3x3:
        return FixedKernel{{0, -1, 0, -1, 5, -1, 0, -1, 0}, 3, 0};
    default:
        return std::nullopt;
    }
}

} // namespace

extern "C" {

IplConvKernel* iplCreateConvKernel(int columns, int rows, int anchorX, int anchorY, const int* values, int shiftRight)
{
    const IplConvKernel probe{columns, rows, anchorX, anchorY, const_cast<int*>(values), shiftRight};
    if (!IsUsable(&probe))
        return nullptr;
    auto* kernel = static_cast<IplConvKernel*>(std::calloc(1, sizeof(IplConvKernel)));
    if (!kernel)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    kernel->values = static_cast<int*>(std::malloc(count * sizeof(int)));
    if (!kernel->values) {
        std::free(kernel);
        return nullptr;
    }
    std::memcpy(kernel->values, values, count * sizeof(int));
    kernel->columns = columns;
    kernel->rows = rows;
    kernel->anchorX = anchorX;
    kernel->anchorY = anchorY;
    kernel->shiftRight = shiftRight;
    return kernel;
}

void iplDeleteConvKernel(IplConvKernel* kernel)
{
    if (!kernel)
        return;
    std::free(kernel->values);
    std::free(kernel);
}

void iplConvolve2D(IplImage* source, IplImage* destination, IplConvKernel** kernels, int count, int combineMethod)
{
    ipl::GuardedVoid([&] {
        // The sums may go to a wider picture, which holds them unsaturated.
        auto pair = ipl::AnyDepthPair(source, destination);
        if (!pair || pair->source.depth() != CV_8U || !kernels || count < 1 || combineMethod != IPL_SUM)
            return;
        if (!std::all_of(kernels, kernels + count, IsUsable))
            return;
        ipl::ConvolveShifted(pair->source, kernels, count, pair->destination);
    });
}

int iplFixedFilter(IplImage* source, IplImage* destination, int filter)
{
    return ipl::Guarded(
        [&] {
            auto pair = ipl::ViewPair(source, destination);
            auto fixed = FixedKernelOf(filter);
            if (!pair || !fixed)
                return -1;
            if (filter != IPL_SHARPEN_3x3) {
                // OpenCV's 8-bit Gaussian of sigma 0 is bit-exact: the binomial
                // sums rounded half up.
                cv::GaussianBlur(pair->source, pair->destination, cv::Size(fixed->side, fixed->side), 0, 0,
                                 cv::BORDER_REPLICATE);
                return 0;
            }
            const int centre = fixed->side / 2;
            const IplConvKernel kernel{fixed->side, fixed->side, centre, centre, fixed->values.data(), fixed->shift};
            const IplConvKernel* kernels[] = {&kernel};
            ipl::ConvolveShifted(pair->source, kernels, 1, pair->destination);
            return 0;
        },
        -1);
}

void iplBlur(IplImage* source, IplImage* destination, int columns, int rows, int anchorX, int anchorY)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::ViewPair(source, destination);
        if (!pair || columns < 1 || rows < 1 || columns > kLargestKernelSide || rows > kLargestKernelSide ||
            anchorX < 0 || anchorX >= columns || anchorY < 0 || anchorY >= rows)
            return;
        cv::Mat sums;
        cv::boxFilter(pair->source, sums, CV_32F, cv::Size(columns, rows), cv::Point(anchorX, anchorY), false,
                      cv::BORDER_REPLICATE);
        const int area = columns * rows;
        cv::Mat total(sums.size(), CV_32SC(sums.channels()));
        for (int y = 0; y < sums.rows; ++y) {
            const float* in = sums.ptr<float>(y);
            int* out = total.ptr<int>(y);
            for (int i = 0; i < sums.cols * sums.channels(); ++i)
                out[i] = (static_cast<int>(in[i]) + area / 2) / area;
        }
        total.convertTo(pair->destination, CV_8U);
    });
}

} // extern "C"
