#include "tools/qsfplay/DecodePass.h"

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <cstring>
#include <vector>

namespace qarn::qsfplay {

namespace {

constexpr int kFrameBuffer = 1 << 20;

struct SessionCalls {
    const qarn::engine::FrameSupply& supply;
    const PictureFn& picture;

    static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t*, void* user)
    {
        return static_cast<SessionCalls*>(user)->supply(buffer, bufferSize);
    }
    static void Deliver(YuvPlanes* planes, int32_t, void* user)
    {
        static_cast<SessionCalls*>(user)->picture(planes != nullptr && planes->first != nullptr);
    }
};

} // namespace

void CountFrames(const qsf::Guid&, std::span<const uint8_t>, const qarn::engine::FrameSupply& supply,
    const PictureFn& picture)
{
    std::vector<uint8_t> buffer(kFrameBuffer);
    while (supply(buffer.data(), static_cast<int>(buffer.size())) > 0)
        picture(true);
}

void DecodeFrames(const qsf::Guid& guid, std::span<const uint8_t> firstChunk, const qarn::engine::FrameSupply& supply,
    const PictureFn& picture)
{
    NorvatCodecGuid coding{};
    static_assert(sizeof coding == sizeof guid);
    std::memcpy(&coding, guid.data(), sizeof coding);
    NorvatCodecWrapper* session = NorvatCodecWrapper_Create(coding);
    if (!session)
        return;
    SessionCalls calls{supply, picture};
    VideoFormatInfo format{};
    if (NorvatCodecWrapper_Initialize(session, firstChunk.data(), static_cast<int32_t>(firstChunk.size()), 1, 0,
            &format, &SessionCalls::Read, &calls, &SessionCalls::Deliver, &calls)
        == 0)
        NorvatCodecWrapper_BeginDecode(session);
    NorvatCodecWrapper_Close(session);
}

} // namespace qarn::qsfplay
