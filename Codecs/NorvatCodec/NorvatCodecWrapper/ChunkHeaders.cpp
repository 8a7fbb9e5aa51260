#include "Codecs/NorvatCodec/NorvatCodecWrapper/ChunkHeaders.h"

#include "Platform/ByteReader.h"

#include <algorithm>

namespace {

constexpr size_t kBlock = 16;
constexpr uint32_t kFrameHeaderWord = 0x1F0B0000;
constexpr uint8_t kJpegMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;

bool DoubledBlock(qarn::ByteReader bytes)
{
    const auto first = bytes.Span(kBlock);
    const auto second = bytes.Span(kBlock);
    return bytes.Ok() && std::equal(first.begin(), first.end(), second.begin(), second.end());
}

bool StartOfImage(qarn::ByteReader& bytes)
{
    const uint8_t marker = bytes.U8();
    const uint8_t code = bytes.U8();
    return marker == kJpegMarker && code == kStartOfImage;
}

bool RepeatedStartOfImage(qarn::ByteReader bytes)
{
    const size_t at = bytes.Position();
    if (!StartOfImage(bytes) || !bytes.Seek(at + kBlock) || !StartOfImage(bytes)) {
        return false;
    }
    return bytes.Ok();
}

bool FrameHeader(qarn::ByteReader bytes)
{
    const size_t at = bytes.Position();
    const uint32_t first = bytes.U32();
    const uint32_t second = bytes.U32();
    return bytes.Seek(at + kBlock) && first == kFrameHeaderWord && second == kFrameHeaderWord;
}

// An H.263 start code (picture, group of blocks, end of sequence) is 16 zero
// bits and a one, byte-aligned; a picture start code goes on with 00000.
uint32_t StartCodeAt(qarn::ByteReader bytes)
{
    const uint32_t code = bytes.U24BE();
    return bytes.Ok() ? code : 0;
}

bool H263StartCode(uint32_t code)
{
    return (code & 0xFFFF80) == 0x000080;
}

bool H263PictureStartCode(uint32_t code)
{
    return (code & 0xFFFFFC) == 0x000080;
}

// Where the first picture starts when what lies in front is not H.263 (a
// stream header of another coding that a player put before the first
// frame); the position itself otherwise, or when no picture follows.
size_t FirstH263Picture(qarn::ByteReader bytes)
{
    const size_t at = bytes.Position();
    if (H263StartCode(StartCodeAt(bytes))) {
        return at;
    }
    for (size_t i = at + 1; i + 3 <= bytes.Size(); ++i) {
        bytes.Seek(i);
        if (H263PictureStartCode(StartCodeAt(bytes))) {
            return i;
        }
    }
    return at;
}

} // namespace

size_t ChunkHeaderLength(const uint8_t* data, size_t length, int32_t kind)
{
    qarn::ByteReader bytes(data, length);
    if (DoubledBlock(bytes)) {
        bytes.Skip(kBlock);
    }
    if (kind == 1 && RepeatedStartOfImage(bytes)) {
        bytes.Skip(kBlock);
    }
    if (FrameHeader(bytes)) {
        bytes.Skip(kBlock);
    }
    if (kind == 2 || kind == 3) {
        return FirstH263Picture(bytes);
    }
    return bytes.Position();
}
