// The audio decoder exports.
#include <memory>

#include "Codecs/NorvatCodec/AudioDecoder/CAudioDecoder.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Codecs/NorvatCodec/dllmain/ExportGuard.h"

extern "C" {

// A GUID that maps to no codec still gives a decoder, whose Decode then returns 1. A NULL `format`
// counts as all zeros, which leaves the G.723.1 postfilter off.
CAudioDecoder* NorvatCodec_AudioDecodeInit(NorvatCodecGuid compression, const AudioFormatInfo* format)
{
    return GuardedCreate([&] {
        const AudioFormatInfo copied = format != nullptr ? *format : AudioFormatInfo{};
        return std::make_unique<CAudioDecoder>(MapCompressionGuid(compression), copied);
    });
}

int32_t NorvatCodec_AudioDecode(CAudioDecoder* decoder, AudioDecodeBuffer* io)
{
    if (decoder == nullptr || io == nullptr) {
        return 2;
    }
    return GuardedResult([&] { return decoder->Decode(*io); });
}

int32_t NorvatCodec_AudioDecodeClose(CAudioDecoder* decoder)
{
    if (decoder == nullptr) {
        return 2;
    }
    return GuardedResult([&] {
        // The handle goes back to an owner that destroys the decoder as the lambda returns, so the
        // caller must neither use it nor close it again.
        const std::unique_ptr<CAudioDecoder> owned(decoder);
        return 0;
    });
}

} // extern "C"
