#pragma once
// Small helpers of the sound tests: a null device on a fake clock, and
// writes through Lock and Unlock.

#include "Platform/Sound/SoundDevice.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qarn::platform::sound::test {

// 8 kHz mono, 16-bit: 16,000 bytes a second.
inline WaveFormat Mono8k()
{
    return WaveFormat::Pcm(8000, 1, 16);
}

inline BufferDesc Desc(uint32_t bytes, uint32_t flags = kBufferCtrlVolume | kBufferGetCurrentPosition2,
                       WaveFormat format = Mono8k())
{
    BufferDesc desc;
    desc.flags = flags;
    desc.bufferBytes = bytes;
    desc.format = format;
    return desc;
}

// Writes `bytes` at `offset` through Lock and Unlock.
inline void WriteAt(SoundBuffer& buffer, uint32_t offset, const std::vector<uint8_t>& bytes)
{
    LockedRegion region;
    ASSERT_EQ(buffer.Lock(offset, static_cast<uint32_t>(bytes.size()), region), SoundResult::Ok);
    std::memcpy(region.first, bytes.data(), region.firstBytes);
    if (region.secondBytes)
        std::memcpy(region.second, bytes.data() + region.firstBytes, region.secondBytes);
    ASSERT_EQ(buffer.Unlock(region), SoundResult::Ok);
}

// 16-bit samples counting up from `first`, as bytes.
inline std::vector<uint8_t> Ramp(uint32_t samples, int16_t first = 1)
{
    std::vector<uint8_t> bytes(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const int16_t value = static_cast<int16_t>(first + i);
        std::memcpy(bytes.data() + 2 * i, &value, 2);
    }
    return bytes;
}

} // namespace qarn::platform::sound::test
