/*
 * Runs the header parser that fits the session kind and narrows its result to two 16-bit sides.
 * CODEC_OK does not mean a size was found, so callers must look at the sides.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/ProbeStreamSize.h"

#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

namespace {

PictureSize ParseByKind(int32_t kind, const uint8_t* chunk, size_t length)
{
    switch (kind) {
    case 0: return ParseMpeg4VolSize(chunk, length);
    case 1: return ParseJpegSof0Size(chunk, length);
    case 2:
    case 3: return ParseH263PictureSize(chunk, length);
    // Only kind 4 gets here, as ProbeStreamSize rejects kinds outside 0 to 4.
    default: return ParseH264Size(chunk, length);
    }
}

bool UsableSide(int32_t side)
{
    return side > 0 && side <= kMaxPictureSide;
}

} // namespace

CodecResult ProbeStreamSize(int32_t kind, const uint8_t* chunk, int32_t length, uint16_t& width, uint16_t& height)
{
    width = 0;
    height = 0;
    if (chunk == nullptr) {
        return CODEC_FAILED;
    }
    if (kind < 0 || kind > 4) {
        return CODEC_E_NOTIMPL;
    }
    // A negative length becomes 0 instead of a huge size_t.
    const PictureSize size = ParseByKind(kind, chunk, length > 0 ? static_cast<size_t>(length) : 0);
    if (UsableSide(size.width) && UsableSide(size.height)) {
        width = static_cast<uint16_t>(size.width);
        height = static_cast<uint16_t>(size.height);
    }
    return CODEC_OK;
}
