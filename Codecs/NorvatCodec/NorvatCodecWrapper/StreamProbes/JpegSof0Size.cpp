/*
 * Reads a JPEG's size from its baseline frame header. ParseJpegSof0Size accepts a start of image
 * at one of three fixed offsets, then hops from segment to segment by their stored lengths until
 * it meets marker C0. Other frame types, such as progressive C2, are stepped over like any
 * segment.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

#include "Platform/ByteReader.h"

namespace {

constexpr size_t kMinimumLength = 37;
constexpr size_t kSoiOffsets[] = {0, 16, 32};
// FF, marker, two length bytes, precision, and two bytes each for height and width: 9 bytes, so
// the frame header reads below stay inside the data.
constexpr size_t kMinimumSegmentBytes = 9;
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kBaselineFrame = 0xC0;

// FF D8 at `offset`, followed by FF and a marker code from C0 to FE.
bool StartsImage(qarn::ByteReader bytes, size_t offset)
{
    bytes.Seek(offset);
    const uint8_t soiMarker = bytes.U8();
    const uint8_t soi = bytes.U8();
    const uint8_t nextMarker = bytes.U8();
    const uint8_t next = bytes.U8();
    return bytes.Ok() && soiMarker == kMarker && soi == kStartOfImage && nextMarker == kMarker && next >= 0xC0 &&
           next <= 0xFE;
}

} // namespace

PictureSize ParseJpegSof0Size(const uint8_t* chunk, size_t length)
{
    qarn::ByteReader bytes(chunk, length);
    if (bytes.Size() < kMinimumLength) {
        return {};
    }
    bool found = false;
    for (size_t offset : kSoiOffsets) {
        if (StartsImage(bytes, offset)) {
            bytes.Seek(offset + 2);
            found = true;
            break;
        }
    }
    if (!found) {
        return {};
    }
    // Each segment: FF, its marker, its big-endian length (from the length field on).
    while (bytes.Remaining() >= kMinimumSegmentBytes) {
        const size_t segment = bytes.Position();
        if (bytes.U8() != kMarker) {
            break;
        }
        const uint8_t marker = bytes.U8();
        const uint16_t segmentLength = bytes.U16BE();
        if (marker == kBaselineFrame) {
            bytes.Skip(1); // sample precision
            const uint16_t height = bytes.U16BE();
            const uint16_t width = bytes.U16BE();
            return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        if (!bytes.Seek(segment + 2 + segmentLength) || bytes.Remaining() == 0) {
            break;
        }
    }
    return {};
}
