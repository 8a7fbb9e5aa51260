/*
 * Maps the quality value to codec rate settings through a table and a linear blend.
 */
#include "Codecs/NorvatCodec/VideoEncoder/EncoderSettings.h"

#include <algorithm>
#include <array>

int32_t Mpeg4Quantiser(uint32_t quality)
{
    constexpr std::array<int32_t, 11> kQuantisers = {19, 17, 15, 13, 11, 9, 7, 6, 5, 4, 3};
    // Quality 57 gives index 5, quantiser 9.
    return kQuantisers[std::min<uint32_t>(quality, 100) / 10];
}

uint32_t H264BitRate(uint32_t quality, int32_t width, int32_t height)
{
    double floor = 75000.0;
    double ceiling = 1250000.0;
    // Height is tested first: 640x480 at quality 50 gives 0.5 * 300000 + 0.5 * 3500000 = 1900000.
    if (height > 300) {
        floor = 300000.0;
        ceiling = 3500000.0;
    } else if (width > 360) {
        floor = 150000.0;
        ceiling = 2000000.0;
    }
    const double q = std::min<uint32_t>(quality, 100) / 100.0;
    return static_cast<uint32_t>((1.0 - q) * floor + q * ceiling);
}
