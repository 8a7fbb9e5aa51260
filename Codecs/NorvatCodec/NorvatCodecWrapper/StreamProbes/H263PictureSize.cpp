/*
 * Finds the picture size in an H.263 picture header without decoding the picture.
 * ParseH263PictureSize checks the start code and either maps a standard format to its size or goes
 * on to the extended header, which may lead to a custom format with coded sides. One BitReader
 * carries the position through these steps, so each field must be read or skipped in stream order.
 * A header that does not fit yields an empty PictureSize.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/BitReader.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

namespace {

constexpr uint32_t kPictureStartCode = 0x20; // 0000 0000 0000 0000 1000 00
constexpr uint32_t kCustomFormat = 6;
constexpr uint32_t kExtendedFormat = 7;

// Sizes of the standard source formats 1 to 5.
PictureSize StandardFormatSize(uint32_t format)
{
    switch (format) {
    case 1: return {128, 96};
    case 2: return {176, 144};
    case 3: return {352, 288};
    case 4: return {704, 576};
    case 5: return {1408, 1152};
    default: return {};
    }
}

PictureSize ReadCustomFormat(BitReader& bits)
{
    if (bits.Read(1) == 1) { // CPM
        bits.Skip(2);        // PSBI
    }
    bits.Skip(4); // pixel aspect ratio code
    const uint32_t widthIndication = bits.Read(9);
    // This marker bit must be 1; a 0 means the fields are not where they are expected.
    if (bits.Read(1) != 1) {
        return {};
    }
    const uint32_t heightIndication = bits.Read(9);
    if (bits.Overrun()) {
        return {};
    }
    // Width is coded as a quarter less one, height as a plain quarter: 87 and 72 give 352x288.
    return {static_cast<int32_t>((widthIndication + 1) * 4), static_cast<int32_t>(heightIndication * 4)};
}

PictureSize ReadExtendedHeader(BitReader& bits)
{
    // Only the value 1 announces the optional part that carries the source format.
    if (bits.Read(3) != 1) { // UFEP
        return {};
    }
    const uint32_t format = bits.Read(3);
    bits.Skip(1 + 1 + 4 + 1 + 4);
    if (bits.Read(4) != 0x8) {
        return {};
    }
    bits.Skip(3 + 3);
    if (bits.Read(3) != 1 || bits.Overrun()) {
        return {};
    }
    // A standard source format here needs no custom picture format.
    return format == kCustomFormat ? ReadCustomFormat(bits) : StandardFormatSize(format);
}

} // namespace

PictureSize ParseH263PictureSize(const uint8_t* chunk, size_t length)
{
    BitReader bits(chunk, length);
    if (bits.Read(22) != kPictureStartCode) {
        return {};
    }
    bits.Skip(8); // temporal reference
    if (bits.Read(2) != 0x2) {
        return {};
    }
    bits.Skip(3);
    const uint32_t format = bits.Read(3);
    if (bits.Overrun()) {
        return {};
    }
    return format == kExtendedFormat ? ReadExtendedHeader(bits) : StandardFormatSize(format);
}
