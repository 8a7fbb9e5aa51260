// Feeds outside bytes to the stream-header size probes and the recorder's
// chunk-header strip. The first byte picks the session kind.
#include <cstddef>
#include <cstdint>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/ChunkHeaders.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/ProbeStreamSize.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

// Strips the chunk header for the chosen kind, probes the remainder for a picture size and traps
// on an impossible answer, then gives the unstripped chunk to four single-format parsers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int32_t kind = data[0] % 5;
    const uint8_t* chunk = data + 1;
    const size_t length = size - 1;
    const size_t skipped = ChunkHeaderLength(chunk, length, kind);
    // The subtraction below is unsigned, so a header longer than the chunk would wrap to a huge
    // length.
    if (skipped > length) {
        __builtin_trap();
    }
    uint16_t width = 0;
    uint16_t height = 0;
    ProbeStreamSize(kind, chunk + skipped, static_cast<int32_t>(length - skipped), width, height);
    // Both sides are zero or neither is: 0 x 0 passes, 352 x 0 traps.
    if (width > kMaxPictureSide || height > kMaxPictureSide || (width == 0) != (height == 0)) {
        __builtin_trap();
    }
    ParseMpeg4VolSize(chunk, length);
    ParseJpegSof0Size(chunk, length);
    ParseH263PictureSize(chunk, length);
    ParseH264Size(chunk, length);
    return 0;
}
