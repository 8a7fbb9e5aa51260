#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

#include <cstdint>
#include <functional>
#include <span>

namespace hikplay {

// The stream's sound: G.722 at 16,000 samples per second, one channel, in
// the payload of its audio packets, decoded through FFmpeg to 16-bit PCM.
class G722SoundDecoder {
public:
    using SamplesSink = std::function<void(std::span<const int16_t> samples)>;

    static constexpr int kSampleRate = 16000;

    G722SoundDecoder();
    ~G722SoundDecoder();
    G722SoundDecoder(const G722SoundDecoder&) = delete;
    G722SoundDecoder& operator=(const G722SoundDecoder&) = delete;

    bool IsReady() const { return m_context && m_frame && m_packet; }

    // Decodes one packet's payload; its samples go to `sink`.
    void Feed(std::span<const uint8_t> coded, const SamplesSink& sink);
    // Forgets the decoder's state.
    void Flush();

private:
    void OpenContext();

    kit::CodecContextPtr m_context;
    kit::FramePtr m_frame;
    kit::PacketPtr m_packet;
};

} // namespace hikplay
