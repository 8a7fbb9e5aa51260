#pragma once

#include <cstdint>
#include <memory>

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/VideoEncoder/KitVideoEncoder.h"

// Encodes pictures into MPEG-4 Part 2 (codec 0), JPEG (1) or H.264 (4).
// Every key frame goes out with the stream headers in front when the output
// has room for them, so that it decodes on its own.
// Results: 0 success, 1 failure, 2 a NULL or malformed argument.
class CVideoEncoder {
public:
    CVideoEncoder(int32_t codec, int32_t keyFrameDistance, uint32_t quality, int32_t interlaced);
    ~CVideoEncoder();
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    int32_t Encode(const VideoFrameDesc* in, EncodedOutput* out);

private:
    int32_t EncodeJpeg(const VideoFrameDesc& in, EncodedOutput& out);
    int32_t OpenEncoder(const VideoFrameDesc& in);
    int32_t EncodeVideo(const VideoFrameDesc& in, EncodedOutput& out);
    // Writes the packet, with the stream headers in front on a key frame when
    // they fit; out.length counts the headers only when they were written.
    int32_t WritePacket(EncodedOutput& out);

    const int32_t m_codec;
    const int32_t m_keyFrameDistance;
    const uint32_t m_quality;
    const bool m_interlaced;
    std::unique_ptr<KitVideoEncoder> m_encoder;
    bool m_encoderFailed = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
