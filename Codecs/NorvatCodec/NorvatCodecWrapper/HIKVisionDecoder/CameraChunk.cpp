#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"

#include <algorithm>

namespace {

constexpr uint32_t kFrameHeaderWord = 0x1F0B0000;
constexpr size_t kHeaderOffsetWithoutMagic = 32;
constexpr size_t kWidthOffset = 28;
constexpr size_t kHeightOffset = 30;

std::optional<uint32_t> Le32(std::span<const uint8_t> bytes, size_t at)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        return std::nullopt;
    return uint32_t { bytes[at] } | uint32_t { bytes[at + 1] } << 8 | uint32_t { bytes[at + 2] } << 16
        | uint32_t { bytes[at + 3] } << 24;
}

std::optional<uint16_t> Le16(std::span<const uint8_t> bytes, size_t at)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        return std::nullopt;
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

size_t RepeatedBlockLength(std::span<const uint8_t> chunk)
{
    for (size_t c = 8; c <= 32 && c + 8 <= chunk.size(); c += 4) {
        if (std::equal(chunk.begin(), chunk.begin() + 8, chunk.begin() + static_cast<std::ptrdiff_t>(c)))
            return c;
    }
    return 0;
}

size_t MarkerPairOffset(std::span<const uint8_t> data)
{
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
    return repeated + MarkerPairOffset(chunk.subspan(repeated));
}

bool StartsWithCameraFileHeader(std::span<const uint8_t> chunk)
{
    if (chunk.size() < 4)
        return false;
    const bool imkh = chunk[0] == 'I' && chunk[1] == 'M' && chunk[2] == 'K' && chunk[3] == 'H';
    const bool fourHkh = chunk[0] == '4' && chunk[1] == 'H' && chunk[2] == 'K' && chunk[3] == 'H';
    return imkh || fourHkh;
}

std::optional<CameraPictureSize> ReadCameraPictureSize(std::span<const uint8_t> chunk)
{
    const size_t headerAt = StartsWithCameraFileHeader(chunk) ? 0 : kHeaderOffsetWithoutMagic;
    if (headerAt > chunk.size())
        return std::nullopt;
    std::span<const uint8_t> header = chunk.subspan(headerAt);
    header = header.subspan(CameraFrameHeaderSkip(header));
    const auto width = Le16(header, kWidthOffset);
    const auto height = Le16(header, kHeightOffset);
    if (!width || !height || *width == 0 || *height == 0 || (*width | *height) & 1)
        return std::nullopt;
    return CameraPictureSize { *width, *height };
}
