// The video encoder exports.
#include <memory>

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/VideoEncoder/CVideoEncoder.h"
#include "Codecs/NorvatCodec/dllmain/ExportGuard.h"

extern "C" {

// The constructor only stores the settings, so an unknown codec or an encoder that cannot open
// shows up in the first encode call, not here.
CVideoEncoder* NorvatCodec_VideoEncodeInit(int32_t codec, int32_t keyFrameDistance, uint32_t quality,
                                           int32_t interlaced)
{
    return GuardedCreate(
        [&] { return std::make_unique<CVideoEncoder>(codec, keyFrameDistance, quality, interlaced); });
}

int32_t NorvatCodec_VideoEncode(CVideoEncoder* encoder, const VideoFrameDesc* in, EncodedOutput* out)
{
    if (encoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] { return encoder->Encode(in, out); });
}

int32_t NorvatCodec_VideoEncodeClose(CVideoEncoder* encoder)
{
    if (encoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] {
        // The guarded lambda owns the encoder and deletes it on leaving, so the handle must not be
        // used again.
        const std::unique_ptr<CVideoEncoder> owned(encoder);
        return 0;
    });
}

} // extern "C"
