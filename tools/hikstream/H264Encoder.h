#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

// Encodes pictures to H.264 in Annex B form through FFmpeg's libx264 encoder,
// one access unit out for each picture in (no reordering), for test streams
// and sample recordings.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>


namespace hikstream {

struct EncodedPicture {
    std::vector<uint8_t> annexB;
    bool keyFrame = false;
};

class H264Encoder {
public:
    H264Encoder(int width, int height, int framesPerSecond, int keyFrameInterval);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    bool IsReady() const { return m_context && m_frame && m_packet; }

    // `i420` holds the planes Y, Cb, Cr without padding; nothing on failure.
    std::optional<EncodedPicture> Encode(std::span<const uint8_t> i420);

private:
    kit::CodecContextPtr m_context;
    kit::FramePtr m_frame;
    kit::PacketPtr m_packet;
    int64_t m_next = 0;
};

// A smooth picture (gradients and a moving square) in I420, different for
// each index, that encodes well at small sizes.
std::vector<uint8_t> TestPicture(int width, int height, int index);

} // namespace hikstream
