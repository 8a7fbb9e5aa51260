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
        static_cast<SessionCalls*>(user)->picture(planes != nullptr && planes->first != nullptr, kNoSlotTime);
    }
    // The maker's session calls with the picture's time, and with its sound
    // (a negative frame number), which has no picture.
    static void DeliverTimed(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t time)
    {
        if (frameNumber >= 0)
            static_cast<SessionCalls*>(user)->picture(planes != nullptr && planes->first != nullptr, time);
    }
};

} // namespace

void CountFrames(const qsf::Guid& guid, std::span<const uint8_t>, const qarn::engine::FrameSupply& supply,
    const PictureFn& picture)
{
    // The maker's frames come with their time stamp in the four bytes after
    // them: its pictures are counted at their own time, as its decoder gives
    // them.
    const bool maker = guid == qsf::kMakerH264Guid;
    std::vector<uint8_t> buffer(kFrameBuffer);
    for (;;) {
        const int n = supply(buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0)
            return;
        SlotTime time = kNoSlotTime;
        if (maker && static_cast<size_t>(n) + 4 < buffer.size()) {
            const uint8_t* stamp = buffer.data() + n;
            time = SlotTime{stamp[0]} | SlotTime{stamp[1]} << 8 | SlotTime{stamp[2]} << 16 | SlotTime{stamp[3]} << 24;
        }
        picture(true, time);
    }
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
    const DecodedFrameCallback deliver = guid == qsf::kMakerH264Guid
        ? reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&SessionCalls::DeliverTimed))
        : &SessionCalls::Deliver;
    if (NorvatCodecWrapper_Initialize(session, firstChunk.data(), static_cast<int32_t>(firstChunk.size()), 1, 0,
            &format, &SessionCalls::Read, &calls, deliver, &calls)
        == 0) {
        // Only whether a picture came is read, so any row pitch will do, and
        // the decoder writes its pictures where the session hands them over
        // (the maker's session has no pitches and keeps its own).
        int32_t lumaPitch = 0;
        int32_t chromaPitch = 0;
        NorvatCodecWrapper_UsePitchedPictures(session, &lumaPitch, &chromaPitch);
        NorvatCodecWrapper_BeginDecode(session);
    }
    NorvatCodecWrapper_Close(session);
}

} // namespace qarn::qsfplay
