/*
 * Walks the marker segments of a JPEG from its start-of-image mark, skipping each by its stored
 * length, until a frame header gives the height and width.
 */
#include "Outside/ComDecoders/JpegSize.h"

#include "Platform/ByteReader.h"

namespace qarn::decoders {

std::optional<std::pair<int, int>> JpegPictureSize(const std::uint8_t* bytes, std::size_t size)
{
    qarn::ByteReader r(bytes, size);
    if (r.U16BE() != 0xFFD8)
        return std::nullopt;
    while (r.Ok()) {
        if (r.U8() != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = r.U8();
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const std::uint16_t length = r.U16BE();
        // 0xC4, 0xC8 and 0xCC lie inside the range but are not frame headers, so reading a size
        // from them would give nonsense.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC;
        if (startOfFrame) {
            r.U8(); // precision
            const int height = r.U16BE();
            const int width = r.U16BE();
            if (!r.Ok())
                return std::nullopt;
            return std::pair{width, height};
        }
        // The length counts its own two bytes, so 16 skips 14 more; below 2 the unsigned
        // subtraction would wrap.
        if (length < 2)
            return std::nullopt;
        r.Skip(length - 2u);
    }
    return std::nullopt;
}

} // namespace qarn::decoders
