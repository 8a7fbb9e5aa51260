/*
 * Finds where the useful bytes of a camera chunk begin and reads the picture size from its file
 * header. Reads go through a bounds-checked reader, so a short chunk gives no value instead of a
 * read past its end. The frame-header skip is built from two searches, the second starting where
 * the first left off, and the size lookup uses the same skip.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"

#include "Platform/ByteReader.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kFrameHeaderWord = 0x1F0B0000;
constexpr size_t kHeaderOffsetWithoutMagic = 32;
constexpr size_t kWidthOffset = 28;
constexpr size_t kHeightOffset = 30;

// Nothing when fewer than four bytes remain at the offset, which then compares unequal to every
// word.
std::optional<uint32_t> Le32(std::span<const uint8_t> bytes, size_t at)
{
    qarn::ByteReader reader(bytes);
    reader.Seek(at);
    const uint32_t value = reader.U32();
    return reader.Ok() ? std::optional(value) : std::nullopt;
}

std::optional<uint16_t> Le16(std::span<const uint8_t> bytes, size_t at)
{
    qarn::ByteReader reader(bytes);
    reader.Seek(at);
    const uint16_t value = reader.U16();
    return reader.Ok() ? std::optional(value) : std::nullopt;
}

size_t RepeatedBlockLength(std::span<const uint8_t> chunk)
{
    qarn::ByteReader reader(chunk);
    const std::span<const uint8_t> start = reader.Span(8);
    // Tries distances 8, 12, 16 and so on to 32 and takes the nearest repeat; a block found again
    // at 16 gives 16.
    for (size_t c = 8; c <= 32 && reader.Ok(); c += 4) {
        reader.Seek(c);
        const std::span<const uint8_t> block = reader.Span(8);
        if (reader.Ok() && std::equal(block.begin(), block.end(), start.begin(), start.end()))
            return c;
    }
    return 0;
}

size_t MarkerPairOffset(std::span<const uint8_t> data)
{
    // Gives 0 both for a pair at the very start and for none found, as neither leaves anything to
    // skip.
    for (size_t i = 0; i <= 32; i += 4) {
        if (Le32(data, i) == kFrameHeaderWord && Le32(data, i + 4) == kFrameHeaderWord)
            return i;
    }
    return 0;
}

} // namespace

size_t CameraFrameHeaderSkip(std::span<const uint8_t> chunk)
{
    const size_t repeated = RepeatedBlockLength(chunk);
    // A repeat of 16 bytes with the marker pair 8 bytes after it gives 24.
    return repeated + MarkerPairOffset(chunk.subspan(repeated));
}

bool StartsWithCameraFileHeader(std::span<const uint8_t> chunk)
{
    static constexpr std::array<uint8_t, 4> kImkh { 'I', 'M', 'K', 'H' };
    static constexpr std::array<uint8_t, 4> k4hkh { '4', 'H', 'K', 'H' };
    qarn::ByteReader reader(chunk);
    const std::span<const uint8_t> magic = reader.Span(4);
    const auto is = [&](const std::array<uint8_t, 4>& expected) {
        return std::equal(magic.begin(), magic.end(), expected.begin(), expected.end());
    };
    return reader.Ok() && (is(kImkh) || is(k4hkh));
}

std::optional<CameraPictureSize> ReadCameraPictureSize(std::span<const uint8_t> chunk)
{
    const size_t headerAt = StartsWithCameraFileHeader(chunk) ? 0 : kHeaderOffsetWithoutMagic;
    if (headerAt > chunk.size())
        return std::nullopt;
    std::span<const uint8_t> header = chunk.subspan(headerAt);
    header = header.subspan(CameraFrameHeaderSkip(header));
    // With nothing skipped, the chunk needs 32 bytes when it starts with the header and 64 when it
    // does not.
    const auto width = Le16(header, kWidthOffset);
    const auto height = Le16(header, kHeightOffset);
    // The OR has its lowest bit set when either side is odd: 704 × 575 is refused.
    if (!width || !height || *width == 0 || *height == 0 || (*width | *height) & 1)
        return std::nullopt;
    return CameraPictureSize { *width, *height };
}
