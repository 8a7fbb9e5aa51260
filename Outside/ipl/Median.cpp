// The median filter: each channel of each pixel becomes the median of the
// columns x rows window whose anchor cell lies on the pixel. Pixels outside
// the image repeat the nearest edge pixel. Of an even count of values the
// upper middle one is taken.
#include "Outside/ipl/ImageViews.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLargestWindowSide = 31;

// Clamped source indices of every window position along one axis.
std::vector<int> ClampedIndices(int length, int window, int anchor)
{
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(length) * window);
    for (int at = 0; at < length; ++at)
        for (int k = 0; k < window; ++k)
            indices.push_back(std::clamp(at - anchor + k, 0, length - 1));
    return indices;
}

void MedianInto(const cv::Mat& source, cv::Mat& out, int columns, int rows, int anchorX, int anchorY)
{
    const int channels = source.channels();
    const std::vector<int> xs = ClampedIndices(source.cols, columns, anchorX);
    const std::vector<int> ys = ClampedIndices(source.rows, rows, anchorY);
    std::vector<unsigned char> window(static_cast<std::size_t>(columns) * rows);
    const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
    for (int y = 0; y < source.rows; ++y) {
        unsigned char* target = out.ptr<unsigned char>(y);
        for (int x = 0; x < source.cols; ++x) {
            for (int c = 0; c < channels; ++c) {
                auto value = window.begin();
                for (int j = 0; j < rows; ++j) {
                    const unsigned char* row = source.ptr<unsigned char>(ys[static_cast<std::size_t>(y) * rows + j]);
                    for (int i = 0; i < columns; ++i)
                        *value++ = row[xs[static_cast<std::size_t>(x) * columns + i] * channels + c];
                }
                std::nth_element(window.begin(), middle, window.end());
                target[x * channels + c] = *middle;
            }
        }
    }
}

} // namespace

extern "C" {

void iplMedianFilter(IplImage* source, IplImage* destination, int columns, int rows, int anchorX, int anchorY)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::ViewPair(source, destination);
        const bool window = columns >= 1 && rows >= 1 && columns <= kLargestWindowSide && rows <= kLargestWindowSide &&
                            anchorX >= 0 && anchorX < columns && anchorY >= 0 && anchorY < rows;
        if (!pair || !window)
            return;
        // OpenCV's median of a centred odd square window repeats the edges too.
        const bool centredSquare = columns == rows && (columns == 3 || columns == 5) && anchorX == columns / 2 &&
                                   anchorY == rows / 2;
        if (centredSquare) {
            cv::medianBlur(pair->source, pair->destination, columns);
            return;
        }
        if (pair->source.data == pair->destination.data) {
            cv::Mat result(pair->source.size(), pair->source.type());
            MedianInto(pair->source, result, columns, rows, anchorX, anchorY);
            result.copyTo(pair->destination);
            return;
        }
        MedianInto(pair->source, pair->destination, columns, rows, anchorX, anchorY);
    });
}

} // extern "C"
