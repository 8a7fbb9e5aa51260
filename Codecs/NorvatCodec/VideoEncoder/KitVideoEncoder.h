#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

#include <cstdint>
#include <vector>

// Settings of one libavcodec video encoder.
struct KitEncoderSettings {
    int32_t codec = 0; // 0 MPEG-4 Part 2, 4 H.264
    int32_t width = 0;
    int32_t height = 0;
    int32_t keyFrameDistance = 0;
    int32_t quantiser = 0; // MPEG-4: fixed quantiser
    uint32_t bitRate = 0;  // H.264
    bool interlaced = false;
};

// One encoder on one thread without B-pictures: a picture in, its packet out.
// Stream headers go to Header() once, never in-band.
class KitVideoEncoder {
public:
    KitVideoEncoder() = default;
    KitVideoEncoder(const KitVideoEncoder&) = delete;
    KitVideoEncoder& operator=(const KitVideoEncoder&) = delete;

    // 0 or a negative libavcodec error code.
    int Open(const KitEncoderSettings& settings);

    // Encodes a planar 4:2:0 picture of the opened size (Y, Cb at w*h, Cr at
    // w*h*5/4). 0 when a packet came out (Packet() holds it), else a negative
    // libavcodec error code.
    int Encode(uint8_t* picture);

    const AVPacket& Packet() const { return *m_packet; }
    bool KeyFrame() const;
    const std::vector<uint8_t>& Header() const { return m_header; }

private:
    kit::CodecContextPtr m_context;
    kit::FramePtr m_frame;
    kit::PacketPtr m_packet;
    std::vector<uint8_t> m_header;
    int64_t m_nextPts = 0;
};
