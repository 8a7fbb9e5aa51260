// The decode-session exports: NULL handle 2, handle without a session 1,
// otherwise the session's code folded into 0 or 1.
#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatCodecWrapperHandle.h"
#include "Codecs/NorvatCodec/dllmain/ExportGuard.h"

namespace {

// Runs `operation` on the handle's session inside GuardedResult. The session pointer is tested
// first, so an operation is not called without one. Session codes other than CODEC_OK all come out
// as 1, so a caller cannot tell their causes apart.
template <typename Operation>
int32_t Forward(NorvatCodecWrapper* h, Operation&& operation)
{
    if (h == nullptr) {
        return 2;
    }
    return GuardedResult([&] { return h->impl && operation(*h->impl) == CODEC_OK ? 0 : 1; });
}

} // namespace

extern "C" {

// The handle belongs to the caller until NorvatCodecWrapper_Close deletes it.
NorvatCodecWrapper* NorvatCodecWrapper_Create(NorvatCodecGuid compression)
{
    return GuardedCreate([&] { return CreateCodecWrapper(compression); });
}

int32_t NorvatCodecWrapper_Initialize(NorvatCodecWrapper* h, const uint8_t* firstChunk, int32_t firstChunkLength,
                                      int32_t downscale, int32_t reserved, VideoFormatInfo* format,
                                      ReadEncodedFrameCallback read, void* readUser, DecodedFrameCallback frame,
                                      void* frameUser)
{
    if (format == nullptr) {
        return 2;
    }
    // Capturing by reference works because Forward has finished the call before it returns, while
    // the arguments are still alive.
    return Forward(h, [&](NorvatBaseCodec& session) {
        return session.Initialize(firstChunk, firstChunkLength, downscale, reserved, format, read, readUser, frame,
                                  frameUser);
    });
}

int32_t NorvatCodecWrapper_BeginDecode(NorvatCodecWrapper* h)
{
    return Forward(h, [](NorvatBaseCodec& session) { return session.BeginDecode(); });
}

int32_t NorvatCodecWrapper_ClearBuffer(NorvatCodecWrapper* h)
{
    return Forward(h, [](NorvatBaseCodec& session) { return session.ClearBuffer(); });
}

int32_t NorvatCodecWrapper_GetCompressionType(NorvatCodecWrapper* h, int32_t* kind)
{
    // The kind is stored in the handle itself, so this also answers for a handle without a
    // session, where the forwarded calls return 1.
    if (h == nullptr || kind == nullptr) {
        return 2;
    }
    *kind = h->kind;
    return 0;
}

int32_t NorvatCodecWrapper_SetZoomParams(NorvatCodecWrapper* h, int32_t left, int32_t right, int32_t top,
                                         int32_t bottom)
{
    // The order is left, right, top, bottom. All four have the same type, so a swapped pair would
    // still compile.
    return Forward(h, [&](NorvatBaseCodec& session) { return session.SetZoomParams(left, right, top, bottom); });
}

int32_t NorvatCodecWrapper_GetUpdatedImage(NorvatCodecWrapper* h, YuvPlanes* planes, int32_t reserved1,
                                           int32_t reserved2)
{
    if (planes == nullptr) {
        return 2;
    }
    return Forward(h, [&](NorvatBaseCodec& session) { return session.GetUpdatedImage(planes, reserved1, reserved2); });
}

int32_t NorvatCodecWrapper_GetZoomInfo(NorvatCodecWrapper* h, int32_t* sourceWidth, int32_t* sourceHeight,
                                       int32_t* outputWidth, int32_t* outputHeight)
{
    return Forward(h, [&](NorvatBaseCodec& session) {
        return session.GetZoomInfo(sourceWidth, sourceHeight, outputWidth, outputHeight);
    });
}

int32_t NorvatCodecWrapper_DirectInit(NorvatCodecWrapper* h)
{
    return Forward(h, [](NorvatBaseCodec& session) { return session.DirectInit(); });
}

int32_t NorvatCodecWrapper_Decode(NorvatCodecWrapper* h, DecodeRequest* request)
{
    // Tested ahead of the handle: a NULL request on a handle without a session gives 2, not 1.
    if (request == nullptr) {
        return 2;
    }
    return Forward(h, [&](NorvatBaseCodec& session) { return session.Decode(request); });
}

int32_t NorvatCodecWrapper_UsePitchedPictures(NorvatCodecWrapper* h, int32_t* lumaPitch, int32_t* chromaPitch)
{
    if (lumaPitch == nullptr || chromaPitch == nullptr) {
        return 2;
    }
    return Forward(h, [&](NorvatBaseCodec& session) { return session.UsePitchedPictures(lumaPitch, chromaPitch); });
}

// Ends the handle's life: after a call with a non-NULL handle, the pointer must not be used or
// closed again.
int32_t NorvatCodecWrapper_Close(NorvatCodecWrapper* h)
{
    if (h == nullptr) {
        return 2;
    }
    return GuardedResult([&] {
        // Taking ownership first means the handle is deleted on leaving the lambda, even by an
        // exception. The session is reset explicitly so that it goes while the handle's other
        // members still exist.
        std::unique_ptr<NorvatCodecWrapper> owned(h);
        owned->impl.reset();
        return 0;
    });
}

} // extern "C"
