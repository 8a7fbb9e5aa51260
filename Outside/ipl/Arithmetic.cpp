// Per-byte arithmetic between images of the same size and channel count:
// scaling by value / 255 (rounded to the nearest) and saturated addition.
// The scaling also reads a signed 16-bit picture of sums into 8-bit pixels.
#include "Outside/ipl/ImageViews.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// Up to this value, p x value + 127 fits 16 bits and the scaling is worked
// out in 16-bit lanes; larger ones look the 256 results up.
constexpr int kLargestSixteenBitScale = 256;

// (p x value + 127) / 255, saturated.
void ScaleRow(const std::uint8_t* in, std::uint8_t* out, int length, std::uint16_t value)
{
    for (int e = 0; e < length; ++e) {
        const auto scaled = static_cast<std::uint16_t>(static_cast<std::uint16_t>(in[e] * value + 127) / 255);
        out[e] = static_cast<std::uint8_t>(std::min<std::uint16_t>(scaled, 255));
    }
}

// The same from a wider picture's sums: (s x value + 127) / 255, saturated
// to 0..255.
void ScaleWideRow(const std::int16_t* in, std::uint8_t* out, int length, int value)
{
    for (int e = 0; e < length; ++e) {
        const long long scaled = (static_cast<long long>(in[e]) * value + 127) / 255;
        out[e] = static_cast<std::uint8_t>(std::clamp<long long>(scaled, 0, 255));
    }
}

} // namespace

extern "C" {

void iplMultiplySScale(IplImage* source, IplImage* destination, int value)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::AnyDepthPair(source, destination);
        if (!pair || pair->destination.depth() != CV_8U || value < 0 || value > 0x7fffff)
            return;
        if (pair->source.depth() == CV_16S) {
            const int length = pair->source.cols * pair->source.channels();
            for (int y = 0; y < pair->source.rows; ++y)
                ScaleWideRow(pair->source.ptr<std::int16_t>(y), pair->destination.ptr<std::uint8_t>(y), length, value);
            return;
        }
        if (value > kLargestSixteenBitScale) {
            cv::Mat table(1, 256, CV_8U);
            for (int p = 0; p < 256; ++p)
                table.at<unsigned char>(p) = static_cast<unsigned char>(std::min(255, (p * value + 127) / 255));
            cv::LUT(pair->source, table, pair->destination);
            return;
        }
        const int length = pair->source.cols * pair->source.channels();
        for (int y = 0; y < pair->source.rows; ++y)
            ScaleRow(pair->source.ptr<std::uint8_t>(y), pair->destination.ptr<std::uint8_t>(y), length,
                     static_cast<std::uint16_t>(value));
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
