#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

namespace {

constexpr size_t kMinimumLength = 37;
constexpr size_t kSoiOffsets[] = {0, 16, 32};
constexpr size_t kMinimumSegmentBytes = 9;

uint32_t ReadBe16(const uint8_t* chunk, size_t length, size_t offset)
{
    return offset + 2 <= length ? (uint32_t{chunk[offset]} << 8) | chunk[offset + 1] : 0;
}

bool StartsImage(const uint8_t* chunk, size_t length, size_t offset)
{
    return offset + 4 <= length && chunk[offset] == 0xFF && chunk[offset + 1] == 0xD8 && chunk[offset + 2] == 0xFF &&
           chunk[offset + 3] >= 0xC0 && chunk[offset + 3] <= 0xFE;
}

} // namespace

PictureSize ParseJpegSof0Size(const uint8_t* chunk, size_t length)
{
    if (length < kMinimumLength) {
        return {};
    }
    size_t position = 0;
    bool found = false;
    for (size_t offset : kSoiOffsets) {
        if (StartsImage(chunk, length, offset)) {
            position = offset + 2;
            found = true;
            break;
        }
    }
    if (!found) {
        return {};
    }
    while (length - position >= kMinimumSegmentBytes && chunk[position] == 0xFF) {
        const uint8_t marker = chunk[position + 1];
        if (marker == 0xC0) {
            return {static_cast<int32_t>(ReadBe16(chunk, length, position + 7)),
                    static_cast<int32_t>(ReadBe16(chunk, length, position + 5))};
        }
        position += 2 + ReadBe16(chunk, length, position + 2);
        if (position >= length) {
            break;
        }
    }
    return {};
}
