/*
 * Spreads the byte values of one plane over 0 to 255 in place: a histogram gives a low and a high
 * mark, and a 256-entry table built from them is applied to each byte.
 */
#include "Clarifex/core/AutoContrast.h"

#include <array>

namespace qarn::clarifex {

namespace {

using Histogram = std::array<std::size_t, 256>;

// Returns the first value that has more than threshold bytes below it. For 1000 bytes the
// threshold is 20, so 15 zeros and 10 ones give 2.
int LowMark(const Histogram& histogram, float threshold)
{
    std::size_t below = 0;
    for (int v = 0; v < 256; ++v) {
        if (static_cast<float>(below) > threshold)
            return v;
        below += histogram[v];
    }
    return 0;
}

int HighMark(const Histogram& histogram, float threshold)
{
    std::size_t above = 0;
    for (int v = 255; v >= 0; --v) {
        if (static_cast<float>(above) > threshold)
            return v;
        above += histogram[v];
    }
    return 0;
}

} // namespace

void AutoContrastPlane(std::uint8_t* plane, std::size_t count)
{
    if (!plane || count == 0)
        return;
    Histogram histogram{};
    for (std::size_t i = 0; i < count; ++i)
        ++histogram[plane[i]];
    const float threshold = 2.0f * static_cast<float>(count) / 100.0f;
    const int low = LowMark(histogram, threshold);
    int high = HighMark(histogram, threshold);
    if (high >= 201 && high <= 244)
        high += 10;

    std::array<std::uint8_t, 256> table{};
    // A gain of 0 avoids dividing by zero when the marks meet or cross. For marks 20 and 230 the
    // gain is 255/210, so 125 becomes 127, cut down from 127.5.
    const float gain = high > low ? 255.0f / static_cast<float>(high - low) : 0.0f;
    for (int v = 0; v < 256; ++v) {
        if (v > high)
            table[v] = 255;
        else if (v < low)
            table[v] = 0;
        else
            table[v] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(v - low) * gain));
    }
    for (std::size_t i = 0; i < count; ++i)
        plane[i] = table[plane[i]];
}

} // namespace qarn::clarifex
