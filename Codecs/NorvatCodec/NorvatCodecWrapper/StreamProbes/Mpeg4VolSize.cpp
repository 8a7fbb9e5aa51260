/*
 * Reads the picture size from the video object layer header of an MPEG-4 stream. FindVolStart
 * locates the header, and ParseMpeg4VolSize steps over its optional fields, many of them announced
 * by a flag bit, to the 13-bit width and height. One wrongly skipped field would shift everything
 * after it.
 */
#include <algorithm>
#include <bit>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/BitReader.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"
#include "Platform/ByteReader.h"

namespace {

constexpr uint32_t kRectangularShape = 0;
constexpr uint32_t kGrayscaleShape = 3;
constexpr unsigned kVbvParameterBits = 79;

// Position just after the first video object layer start code 00 00 01 2x.
size_t FindVolStart(const uint8_t* chunk, size_t length)
{
    qarn::ByteReader bytes(chunk, length);
    for (size_t i = 0; i + 4 <= bytes.Size(); ++i) {
        bytes.Seek(i);
        const uint32_t startCode = bytes.U24BE();
        const uint8_t id = bytes.U8();
        if (startCode == 1 && (id & 0xF0) == 0x20) {
            return bytes.Position();
        }
    }
    // 0 can stand for "none" because a match ends at position 4 or later.
    return 0;
}

} // namespace

PictureSize ParseMpeg4VolSize(const uint8_t* chunk, size_t length)
{
    const size_t start = FindVolStart(chunk, length);
    if (start == 0) {
        return {};
    }
    BitReader bits(chunk + start, length - start);
    bits.Skip(1 + 8); // random_accessible_vol, video_object_type_indication
    uint32_t verid = 1;
    if (bits.Read(1) == 1) {
        verid = bits.Read(4);
        bits.Skip(3);
    }
    // 15 marks an extended aspect ratio, which adds two 8-bit values.
    if (bits.Read(4) == 15) {
        bits.Skip(8 + 8);
    }
    if (bits.Read(1) == 1) {
        bits.Skip(2 + 1); // chroma_format, low_delay
        if (bits.Read(1) == 1) {
            bits.Skip(kVbvParameterBits);
        }
    }
    const uint32_t shape = bits.Read(2);
    if (shape == kGrayscaleShape && verid != 1) {
        bits.Skip(4);
    }
    bits.Skip(1);
    const uint32_t resolution = bits.Read(16);
    bits.Skip(1);
    if (bits.Read(1) == 1) {
        // The increment field is just wide enough for 0 to resolution - 1, and at least one bit: a
        // resolution of 25 gives 5 bits (24), a resolution of 1 gives 1.
        const uint32_t largest = resolution > 0 ? resolution - 1 : 0;
        bits.Skip(std::max(1u, static_cast<unsigned>(std::bit_width(largest))));
    }
    if (shape != kRectangularShape) {
        return {};
    }
    bits.Skip(1);
    const uint32_t width = bits.Read(13);
    bits.Skip(1);
    const uint32_t height = bits.Read(13);
    if (bits.Overrun()) {
        return {};
    }
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}
