/*
 * Turns a compression GUID into a handle that owns the matching session.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatCodecWrapperHandle.h"

#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HikVisionSessionFactory.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/IppNorvatCodecImpl.h"

std::unique_ptr<NorvatCodecWrapper> CreateCodecWrapper(const NorvatCodecGuid& compression)
{
    auto handle = std::make_unique<NorvatCodecWrapper>();
    handle->compression = compression;
    handle->kind = SessionKindForGuid(compression);
    // The range test relies on the kinds from MPEG-4 to H.264 being consecutive. A kind that fits
    // neither branch leaves impl null, yet the caller still gets a handle.
    if (handle->kind >= NORVATCODEC_KIND_MPEG4 && handle->kind <= NORVATCODEC_KIND_H264) {
        handle->impl = std::make_unique<IppNorvatCodecImpl>(handle->kind, compression);
    } else if (handle->kind == NORVATCODEC_KIND_CAMERA_H264) {
        handle->impl = CreateHikVisionSession(compression);
    }
    return handle;
}
