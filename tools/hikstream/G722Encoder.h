#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

// Encodes sound to G.722 (16,000 samples per second, one channel, 64 kbit/s)
// through FFmpeg, the coding the camera maker's stream carries in its audio
// packets: each sample takes half a byte, and the coder keeps its state from
// one call to the next.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>


namespace hikstream {

class G722Encoder {
public:
    static constexpr int kSampleRate = 16000;

    G722Encoder();
    ~G722Encoder();
    G722Encoder(const G722Encoder&) = delete;
    G722Encoder& operator=(const G722Encoder&) = delete;

    bool IsReady() const { return m_context && m_frame && m_packet; }

    // An even count of 16-bit samples in, half as many bytes out; nothing on failure.
    std::optional<std::vector<uint8_t>> Encode(std::span<const int16_t> samples);

private:
    bool EncodeFrame(std::span<const int16_t> samples, std::vector<uint8_t>& out);

    kit::CodecContextPtr m_context;
    kit::FramePtr m_frame;
    kit::PacketPtr m_packet;
};

} // namespace hikstream
