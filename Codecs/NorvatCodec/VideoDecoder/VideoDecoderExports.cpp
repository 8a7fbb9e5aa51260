// The direct video decoder exports.
#include <memory>

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Codecs/NorvatCodec/VideoDecoder/CVideoDecoder.h"
#include "Codecs/NorvatCodec/dllmain/ExportGuard.h"

extern "C" {

// The GUID is mapped inside the lambda, so the mapping runs under the same guard as the
// construction.
CVideoDecoder* NorvatCodec_VideoDecodeInit(NorvatCodecGuid compression, int32_t ownBuffer)
{
    return GuardedCreate([&] { return std::make_unique<CVideoDecoder>(MapCompressionGuid(compression), ownBuffer); });
}

int32_t NorvatCodec_VideoDecode(CVideoDecoder* decoder, const EncodedPacket* packet, VideoFrameDesc* out)
{
    if (decoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] { return decoder->Decode(packet, out); });
}

// The edges come as left, right, top, bottom here, while CVideoProcessor::ProcessVideo takes left,
// top, right, bottom.
int32_t NorvatCodec_VideoDecodeGetLastFrame(CVideoDecoder* decoder, VideoFrameDesc* out, int32_t left, int32_t right,
                                            int32_t top, int32_t bottom)
{
    if (decoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] { return decoder->GetLastFrame(out, left, right, top, bottom); });
}

int32_t NorvatCodec_VideoDecodeClose(CVideoDecoder* decoder)
{
    if (decoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] {
        // Ownership is taken before Release runs, so the decoder is deleted when the lambda ends,
        // even if Release throws. The handle is dead after this call, whatever the result.
        std::unique_ptr<CVideoDecoder> owned(decoder);
        owned->Release();
        return 0;
    });
}

} // extern "C"
