#pragma once

#include "Outside/ComDecoders/DecoderInterfaces.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qarn::decoders {

// One decoder object over a NorvatCodec decode session. Initialize keeps
// the program's callbacks; Decode (on any thread) reads the first frame,
// opens the session with it, hands it back as the session's first frame and
// runs the session's loop; Stop ends it from another thread. The camera
// maker's kind hands its pictures back later, on threads of its own: Drain
// waits for those still owed.
class NorvatDecoder final : public IDecoder,
                            public ICodecKind,
                            public IH263Option,
                            public IMjpegProbe,
                            public IDecoderDrain {
public:
    explicit NorvatDecoder(const Guid& createdAs);

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT Initialize(std::int32_t format, std::int32_t fieldMode, const std::uint8_t* firstFrame,
                       PictureInfoBlock* info, ReadFrameCallback read, void* readContext, PictureCallback picture,
                       void* pictureContext) override;
    HRESULT Decode() override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    HRESULT SetCodecClass(Guid clsid) override;
    HRESULT GetOption(std::int32_t* value) override;
    HRESULT SetOption(std::int32_t value) override;
    HRESULT GetPictureSize(const std::uint8_t* frame, std::int32_t length, std::int32_t* width,
                           std::int32_t* height) override;

    HRESULT Drain() override;

private:
    ~NorvatDecoder();

    static std::int32_t SessionRead(std::uint8_t* buffer, std::int32_t size, std::int32_t* info, void* self);
    static void SessionPicture(YuvPlanes* planes, std::int32_t frameNumber, void* self);
    static void SessionPictureWithTime(YuvPlanes* planes, std::int32_t frameNumber, void* self, std::uint32_t time);
    bool ReadFirstFrame();
    // Keeps the time the program wrote behind a frame (format 17).
    void NoteFrameTime(const std::uint8_t* buffer, std::int32_t length, std::int32_t size);
    void Deliver(YuvPlanes* planes, std::int32_t frameNumber, std::uint32_t time);
    // A frame of the late kind went to the session: its picture is owed.
    void OwePicture(std::uint32_t time);
    void PicturePaid();
    bool LateKind() const { return m_sessionKind == NORVATCODEC_KIND_CAMERA_H264; }

    std::atomic<std::uint32_t> m_refs{1};
    Guid m_kind; // the class whose compression NorvatCodec decodes
    std::int32_t m_h263Option = 0;

    PictureInfoBlock* m_info = nullptr;
    ReadFrameCallback m_read = nullptr;
    void* m_readContext = nullptr;
    PictureCallback m_picture = nullptr;
    void* m_pictureContext = nullptr;

    bool m_timedPictures = false;            // format 17: pictures carry their frame's time
    std::atomic<std::uint32_t> m_lastTime{0}; // the time behind the frame read last
    // Times of the frames read and not yet delivered, for the kind whose
    // pictures come later on threads of its own, and how many pictures are
    // owed (handed on in full only once the program's callback returned).
    std::mutex m_timesLock;
    std::condition_variable m_owedChanged;
    std::deque<std::uint32_t> m_pendingTimes;
    int m_owed = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_decoding{false};
    std::vector<std::uint8_t> m_firstFrame; // read by Decode, handed to the session first
    bool m_firstPending = false;
    VideoFormatInfo m_format{};
    std::atomic<std::int32_t> m_sessionKind{NORVATCODEC_KIND_NONE};
};

} // namespace qarn::decoders
