#pragma once

// The words the playback sites, the master clock and the video windows share:
// one set per engine (the view owns one engine; each test makes its own).

#include <atomic>
#include <cstdint>

namespace qarn::engine {

inline constexpr int kMaxChannels = 32;
inline constexpr uint32_t kAllChannels = 0xFFFFFFFFu;

struct EngineWords {
    std::atomic<int> channelCount{kMaxChannels};
    // One bit per channel that is opening a file.
    std::atomic<uint32_t> openingMask{0};
    // One bit per channel whose video window (or point-of-sale window) has
    // shown its first picture; all bits set until a window clears its own.
    std::atomic<uint32_t> firstPictureMask{kAllChannels};
    std::atomic<uint32_t> posFirstPictureMask{kAllChannels};
    // Milliseconds added to each clock step, 0 or negative.
    std::atomic<int> paceAdjustment{0};
};

inline uint32_t ChannelBit(int channel)
{
    return 1u << (static_cast<unsigned>(channel) & 31u);
}

} // namespace qarn::engine
