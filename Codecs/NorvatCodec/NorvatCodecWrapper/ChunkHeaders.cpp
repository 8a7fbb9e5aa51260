#include "Codecs/NorvatCodec/NorvatCodecWrapper/ChunkHeaders.h"

#include <cstring>

namespace {

constexpr size_t kBlock = 16;
constexpr uint32_t kFrameHeaderWord = 0x1F0B0000;

uint32_t ReadLe32(const uint8_t* data, size_t length, size_t offset)
{
    if (offset + 4 > length) {
        return 0;
    }
    return uint32_t{data[offset]} | (uint32_t{data[offset + 1]} << 8) | (uint32_t{data[offset + 2]} << 16) |
           (uint32_t{data[offset + 3]} << 24);
}

bool DoubledBlock(const uint8_t* data, size_t length)
{
    return length >= 2 * kBlock && std::memcmp(data, data + kBlock, kBlock) == 0;
}

bool RepeatedStartOfImage(const uint8_t* data, size_t length)
{
    return length >= kBlock + 2 && data[0] == 0xFF && data[1] == 0xD8 && data[kBlock] == 0xFF &&
           data[kBlock + 1] == 0xD8;
}

bool FrameHeader(const uint8_t* data, size_t length)
{
    return length >= kBlock && ReadLe32(data, length, 0) == kFrameHeaderWord &&
           ReadLe32(data, length, 4) == kFrameHeaderWord;
}

} // namespace

size_t ChunkHeaderLength(const uint8_t* data, size_t length, int32_t kind)
{
    size_t skipped = 0;
    if (DoubledBlock(data, length)) {
        skipped += kBlock;
    }
    if (kind == 1 && RepeatedStartOfImage(data + skipped, length - skipped)) {
        skipped += kBlock;
    }
    if (FrameHeader(data + skipped, length - skipped)) {
        skipped += kBlock;
    }
    return skipped;
}
