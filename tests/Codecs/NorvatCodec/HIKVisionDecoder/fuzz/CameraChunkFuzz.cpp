// The camera path's reading of recorded chunks on any bytes.

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> chunk(data, size);
    const size_t skip = CameraFrameHeaderSkip(chunk);
    const auto pictureSize = ReadCameraPictureSize(chunk);
    return skip > 64 || (pictureSize && pictureSize->width == 0) ? 1 : 0;
}
