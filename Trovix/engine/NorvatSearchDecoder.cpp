/*
 * Wraps a NorvatCodec handle as a decoding session and turns the codec's plain callbacks into
 * calls of the caller's own functions. The factory creates the handle from the stream's GUID and
 * the session closes it when destroyed. Initialize registers static callbacks with the session
 * itself as user pointer, so the object has to stay at its address while the handle is open.
 */
#include "Trovix/engine/NorvatSearchDecoder.h"

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Trovix/engine/ISearchVideoWindow.h"

#include <cstring>

namespace qarn::trovix {

namespace {

class NorvatSearchDecoder final : public ISearchDecoder {
public:
    NorvatSearchDecoder(NorvatCodecWrapper* handle, bool makerStream) : m_handle(handle), m_makerStream(makerStream) {}
    ~NorvatSearchDecoder() override { NorvatCodecWrapper_Close(m_handle); }

    bool Initialize(const uint8_t* firstChunk, int32_t length, bool fieldCoded, ReadFrame read,
                    DeliverPicture deliver, int& width, int& height) override
    {
        // Both functions are stored before the codec gets callbacks that use them.
        m_read = std::move(read);
        m_deliver = std::move(deliver);
        VideoFormatInfo format{};
        // The codec takes one callback type, but the maker's stream calls with a fourth argument,
        // so that function is passed through a cast.
        const DecodedFrameCallback frame =
            m_makerStream ? reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&OnPictureWithTime)) : &OnPicture;
        if (NorvatCodecWrapper_Initialize(m_handle, firstChunk, length, 1, fieldCoded ? 1 : 0, &format, &OnRead,
                                          this, frame, this) != 0)
            return false;
        // The size is kept because the picture callback uses it to describe the planes it
        // delivers.
        width = m_width = format.width;
        height = m_height = format.height;
        return true;
    }
    void BeginDecode() override { NorvatCodecWrapper_BeginDecode(m_handle); }
    void ClearBuffer() override { NorvatCodecWrapper_ClearBuffer(m_handle); }

private:
    static int32_t OnRead(uint8_t* buffer, int32_t size, int32_t*, void* user)
    {
        return static_cast<NorvatSearchDecoder*>(user)->m_read(buffer, size);
    }
    static void OnPicture(YuvPlanes* planes, int32_t, void* user)
    {
        auto* self = static_cast<NorvatSearchDecoder*>(user);
        // Without planes a picture is still delivered, with null plane pointers.
        PicturePlanes picture{planes ? planes->first : nullptr, planes ? planes->second : nullptr,
                              planes ? planes->third : nullptr, self->m_width, self->m_height};
        self->m_deliver(picture);
    }
    // The maker's stream calls with frame number -1 when it has no picture.
    static void OnPictureWithTime(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t)
    {
        if (frameNumber != -1)
            OnPicture(planes, frameNumber, user);
    }

    NorvatCodecWrapper* m_handle;
    bool m_makerStream;
    ReadFrame m_read;
    DeliverPicture m_deliver;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

std::unique_ptr<ISearchDecoder> NorvatSearchDecoderFactory::Create(const qsf::Guid& guid)
{
    NorvatCodecGuid id;
    static_assert(sizeof id == 16);
    std::memcpy(&id, guid.data(), sizeof id);
    NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(id);
    // A session therefore never holds a null handle.
    if (!handle)
        return nullptr;
    return std::make_unique<NorvatSearchDecoder>(handle, guid == qsf::kMakerH264Guid);
}

} // namespace qarn::trovix
