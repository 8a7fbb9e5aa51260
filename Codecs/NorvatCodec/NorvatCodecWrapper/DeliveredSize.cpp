/*
 * Caps each side on its own when downscaling is asked for, so proportions may change: 1280 × 480
 * becomes 704 × 480, while 720 × 576 stays.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/DeliveredSize.h"

#include <algorithm>

namespace {

constexpr int32_t kLargestWidth = 720;
constexpr int32_t kLargestHeight = 576;
constexpr int32_t kDownscaledWidth = 704;

} // namespace

DeliveredSize ComputeDeliveredSize(int32_t width, int32_t height, int32_t downscale)
{
    if (downscale != 0 && (height > kLargestHeight || width > kLargestWidth)) {
        return {std::min(width, kDownscaledWidth), std::min(height, kLargestHeight), true};
    }
    return {width, height, false};
}
