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
    PictureView view; // the session's size and pitches

    static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t*, void* user)
    {
        return static_cast<SessionCalls*>(user)->supply(buffer, bufferSize);
    }
    static void Deliver(YuvPlanes* planes, int32_t, void* user)
    {
        auto* self = static_cast<SessionCalls*>(user);
        if (planes == nullptr || planes->first == nullptr) {
            self->picture(false, kNoSlotTime, nullptr);
            return;
        }
        PictureView view = self->view;
        view.planes[0] = planes->first;
        view.planes[1] = planes->second;
        view.planes[2] = planes->third;
        self->picture(true, kNoSlotTime, &view);
    }
    // The maker's session calls with the picture's time, and with its sound
    // (a negative frame number), which has no picture.
    static void DeliverTimed(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t time)
    {
        if (frameNumber >= 0)
            static_cast<SessionCalls*>(user)->picture(planes != nullptr && planes->first != nullptr, time, nullptr);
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
        picture(true, time, nullptr);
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
    SessionCalls calls{supply, picture, {}};
    VideoFormatInfo format{};
    const DecodedFrameCallback deliver = guid == qsf::kMakerH264Guid
        ? reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&SessionCalls::DeliverTimed))
        : &SessionCalls::Deliver;
    if (NorvatCodecWrapper_Initialize(session, firstChunk.data(), static_cast<int32_t>(firstChunk.size()), 1, 0,
            &format, &SessionCalls::Read, &calls, deliver, &calls)
        == 0) {
        // The decoder writes its pictures where the session hands them over,
        // with the rows it aligns (the maker's session has no pitches and
        // keeps its own).
        int32_t lumaPitch = format.width;
        int32_t chromaPitch = format.width / 2;
        if (NorvatCodecWrapper_UsePitchedPictures(session, &lumaPitch, &chromaPitch) != 0) {
            lumaPitch = format.width;
            chromaPitch = format.width / 2;
        }
        calls.view.width = format.width;
        calls.view.height = format.height;
        calls.view.lumaPitch = lumaPitch;
        calls.view.chromaPitch = chromaPitch;
        NorvatCodecWrapper_BeginDecode(session);
    }
    NorvatCodecWrapper_Close(session);
}

} // namespace qarn::qsfplay
