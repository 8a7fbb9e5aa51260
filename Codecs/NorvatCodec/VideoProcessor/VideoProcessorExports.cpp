// The picture converter exports.
#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/VideoProcessor/CVideoProcessor.h"
#include "Codecs/NorvatCodec/dllmain/ExportGuard.h"

extern "C" {

// An exception inside the conversion reaches the C caller as 1, the same value as an ordinary
// failure.
int32_t NorvatCodec_ProcessVideo(const VideoFrameDesc* in, VideoFrameDesc* out, int32_t deinterlace, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom)
{
    return GuardedResult([&] { return CVideoProcessor::ProcessVideo(in, out, deinterlace, left, top, right, bottom); });
}

// Guarded likewise; the lambda can capture the parameters by reference because GuardedResult runs
// it before returning.
int32_t NorvatCodec_ProcessVideo2(const VideoPlanesDesc* in, VideoPlanesDesc* out, int32_t deinterlace)
{
    return GuardedResult([&] { return CVideoProcessor::ProcessVideo2(in, out, deinterlace); });
}

} // extern "C"
