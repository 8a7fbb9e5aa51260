#pragma once

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CHikLib.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/HIKVisionDecoder.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatBaseCodec.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// The decode session of kind 5: pulls the camera maker's stream from the
// caller, feeds it to the playback library through a HIKVisionDecoder and
// hands the library's pictures (from its thread) to the caller in the order
// Y, Cr, Cb with their time stamps. Another thread may close it during a pass.
class IH264Decoder final : public NorvatBaseCodec {
public:
    explicit IH264Decoder(const std::filesystem::path& library = CHikLib::DefaultPath());
    ~IH264Decoder() override;

    CodecResult Initialize(const uint8_t* firstChunk, int32_t firstChunkLength, int32_t downscale, int32_t reserved,
                           VideoFormatInfo* format, ReadEncodedFrameCallback read, void* readUser,
                           DecodedFrameCallback frame, void* frameUser) override;
    CodecResult BeginDecode() override;
    CodecResult ClearBuffer() override;
    CodecResult DirectInit() override;
    CodecResult Decode(DecodeRequest* request) override;

    static int FrameCallbackThunk(const uint8_t* data, int32_t size, uint32_t time, IH264Decoder* session,
                                  bool isPicture, int32_t width, int32_t height);

private:
    CodecResult OpenStream(std::span<const uint8_t> chunk, VideoFormatInfo* format);
    void DeliverFrame(const uint8_t* data, int32_t size, uint32_t time, bool isPicture, int32_t width,
                      int32_t height);
    // Offers one frame to the library until it is taken, refused or the session stops: false ends the pass.
    bool Feed(std::span<const uint8_t> frame);
    void TakeTimestampBase(std::span<const uint8_t> buffer, size_t frameEnd);
    void SetDone(bool done);
    size_t PictureBytes() const { return size_t { m_width } * m_height * 3 / 2; }

    const std::filesystem::path m_library;
    std::atomic<int32_t> m_direct { 0 };
    std::shared_ptr<HIKVisionDecoder> m_hik;

    // Set by Initialize; read by the library's thread.
    std::mutex m_callbackLock;
    DecodedFrameCallbackWithTime m_frame = nullptr;
    void* m_frameUser = nullptr;
    ReadEncodedFrameCallback m_read = nullptr;
    void* m_readUser = nullptr;
    VideoFormatInfo m_format {};
    std::atomic<uint16_t> m_width { 0 };
    std::atomic<uint16_t> m_height { 0 };

    std::vector<uint8_t> m_readBuffer;
    std::vector<uint8_t> m_decodeBuffer;
    std::vector<uint8_t> m_convBuffer; // used on the library's thread only
    std::atomic<int32_t> m_frameCounter { 0 };
    std::atomic<bool> m_timestampBaseSet { false };
    std::atomic<uint32_t> m_timestampBase { 0xFFFFFFFFu };

    // Set under the done lock; a pause between feeding attempts ends at once when it is set.
    std::atomic<bool> m_stop { false };
    std::mutex m_doneLock;
    std::condition_variable m_doneChanged;
    std::condition_variable m_stopChanged;
    bool m_done = true;
};
