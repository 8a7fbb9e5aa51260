/*
 * Turns one picture per call into JPEG, MPEG-4 or H.264 bytes in the caller's buffer. JPEG keeps
 * no state between calls and converts the picture to RGB24 first when needed. The other two codecs
 * open a KitVideoEncoder on the first picture with usable sides, because the size is not known
 * earlier, and reuse it for later pictures of that same size. A failed open is remembered, and
 * later calls then return 1 without another attempt. The output length is read as the capacity and
 * overwritten with the bytes written, so a caller must set it again before each call.
 */
#include "Codecs/NorvatCodec/VideoEncoder/CVideoEncoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
}

#include "Codecs/NorvatCodec/VideoEncoder/EncoderSettings.h"
#include "Codecs/NorvatCodec/VideoEncoder/JpegImageEncoder.h"
#include "Codecs/NorvatCodec/VideoProcessor/CVideoProcessor.h"
#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"
#include "Codecs/NorvatCodec/dllmain/CodecLog.h"

namespace {

constexpr const char* kSource = "VideoEncoder";
constexpr const char* kFunction = "CVideoEncoder::Encode";
constexpr int32_t kMpeg4 = 0;
constexpr int32_t kJpeg = 1;
constexpr int32_t kH264 = 4;
constexpr uint32_t kKeyFrame = 1;
constexpr uint32_t kOtherFrame = 2;

bool Holds(int32_t capacity, size_t bytes)
{
    // The sign is tested first because a negative capacity cast to size_t would become huge and
    // pass.
    return capacity >= 0 && static_cast<size_t>(capacity) >= bytes;
}

} // namespace

// Quality is capped once here, so 250 acts as 100 in the JPEG, MPEG-4 and H.264 paths alike.
CVideoEncoder::CVideoEncoder(int32_t codec, int32_t keyFrameDistance, uint32_t quality, int32_t interlaced)
    : m_codec(codec), m_keyFrameDistance(keyFrameDistance), m_quality(std::min<uint32_t>(quality, 100)),
      m_interlaced(interlaced != 0)
{
}

CVideoEncoder::~CVideoEncoder() = default;

int32_t CVideoEncoder::Encode(const VideoFrameDesc* in, EncodedOutput* out)
{
    // A negative length has to stop here: EncodeJpegImage casts it to size_t to clear the buffer.
    if (in == nullptr || out == nullptr || in->buffer == nullptr || out->buffer == nullptr || out->length < 0) {
        return 2;
    }
    if (m_codec == kJpeg) {
        return EncodeJpeg(*in, *out);
    }
    if (m_codec != kMpeg4 && m_codec != kH264) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - Unsupported codec type %d", m_codec);
        return 1;
    }
    // Bad sides return 2 before OpenEncoder is reached, so they do not set m_encoderFailed and a
    // later good picture can still open the encoder.
    if (!UsablePictureSides(NORVATCODEC_FORMAT_YUV420, in->width, in->height)) {
        return 2;
    }
    if (!m_encoder && !m_encoderFailed) {
        const int32_t result = OpenEncoder(*in);
        if (result != 0) {
            return result;
        }
    }
    if (m_encoderFailed) {
        return 1;
    }
    return EncodeVideo(*in, *out);
}

int32_t CVideoEncoder::EncodeJpeg(const VideoFrameDesc& in, EncodedOutput& out)
{
    VideoFrameDesc rgb = in;
    std::vector<uint8_t> converted;
    if (in.format != NORVATCODEC_FORMAT_RGB24) {
        // This vector owns the pixels that rgb points to, so it must live until EncodeJpegImage
        // has returned.
        converted.assign(PictureBytes(NORVATCODEC_FORMAT_RGB24, in.width, in.height), 0);
        rgb = {NORVATCODEC_FORMAT_RGB24, in.width, in.height, static_cast<int32_t>(converted.size()),
               converted.data()};
        // Source and destination have the same size and the crop edges are all 0, which
        // ProcessVideo takes as the whole picture, so only the format changes. ProcessVideo also
        // checks the input's sides and buffer size; the RGB24 branch skips that call and makes
        // both checks itself.
        const int32_t result = CVideoProcessor::ProcessVideo(&in, &rgb, 0, 0, 0, 0, 0);
        if (result != 0) {
            CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - error performing RGB conversion");
            return result;
        }
    } else if (!UsablePictureSides(in.format, in.width, in.height) ||
               !Holds(in.bufferSize, PictureBytes(in.format, in.width, in.height))) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - error performing RGB conversion");
        return 1;
    }
    if (EncodeJpegImage(m_quality, rgb, out) != 0) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - JPEG EncodeImage returned error");
        return 1;
    }
    return 0;
}

int32_t CVideoEncoder::OpenEncoder(const VideoFrameDesc& in)
{
    KitEncoderSettings settings;
    settings.codec = m_codec;
    settings.width = in.width;
    settings.height = in.height;
    settings.keyFrameDistance = m_keyFrameDistance;
    settings.interlaced = m_interlaced;
    // The one quality value becomes a bit rate for H.264 and a fixed quantiser for MPEG-4.
    if (m_codec == kH264) {
        settings.bitRate = H264BitRate(m_quality, in.width, in.height);
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction,
                    "CVideoEncoder::Encode - bitrate set = %u, quality = %d, height = %d, width = %d",
                    settings.bitRate, static_cast<int>(m_quality), in.height, in.width);
    } else {
        settings.quantiser = Mpeg4Quantiser(m_quality);
    }
    m_encoder = std::make_unique<KitVideoEncoder>();
    const int error = m_encoder->Open(settings);
    if (error != 0) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - Init returned error %d", error);
        // The encoder may be half set up after a failed Open, so it is dropped, and the flag keeps
        // Encode from building another.
        m_encoder.reset();
        m_encoderFailed = true;
        return 1;
    }
    m_width = in.width;
    m_height = in.height;
    return 0;
}

int32_t CVideoEncoder::EncodeVideo(const VideoFrameDesc& in, EncodedOutput& out)
{
    // The context was opened for one size and KitVideoEncoder::Encode derives its plane offsets
    // from it, so another size would be read at the wrong places.
    if (in.width != m_width || in.height != m_height) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - picture size %dx%d differs from %dx%d",
                    in.width, in.height, m_width, m_height);
        return 1;
    }
    if (!Holds(in.bufferSize, PictureBytes(NORVATCODEC_FORMAT_YUV420, in.width, in.height))) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - input buffer too small: %d",
                    in.bufferSize);
        return 1;
    }
    const int error = m_encoder->Encode(static_cast<uint8_t*>(in.buffer));
    // A nonzero result includes AVERROR(EAGAIN), so a picture that yields no packet counts as a
    // failure.
    if (error != 0) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - GetFrame returned error %d", error);
        return 1;
    }
    return WritePacket(out);
}

int32_t CVideoEncoder::WritePacket(EncodedOutput& out)
{
    const AVPacket& packet = m_encoder->Packet();
    const size_t packetSize = static_cast<size_t>(packet.size);
    // Only the bare packet has to fit; the headers are optional and are weighed separately below.
    if (!Holds(out.length, packetSize)) {
        CODEC_LOG_A(NORVATLOG_INFO, kSource, kFunction, "CVideoEncoder::Encode - output buffer too small: %d < %d",
                    out.length, packet.size);
        return 1;
    }
    auto* buffer = static_cast<uint8_t*>(out.buffer);
    const bool key = m_encoder->KeyFrame();
    const std::vector<uint8_t>& header = m_encoder->Header();
    // The size test comes first so that std::equal cannot read past the end of a packet shorter
    // than the header.
    const bool headerInBand = packetSize >= header.size() &&
                              std::equal(header.begin(), header.end(), packet.data);
    // With a 40-byte header and a 1000-byte key packet, a capacity of 1040 gives both and a length
    // of 1040, while 1020 gives the packet alone and a length of 1000.
    const bool prepend = key && !header.empty() && !headerInBand && Holds(out.length, packetSize + header.size());
    size_t written = 0;
    if (prepend) {
        std::memcpy(buffer, header.data(), header.size());
        written = header.size();
    }
    std::memcpy(buffer + written, packet.data, packetSize);
    out.length = static_cast<int32_t>(written + packetSize);
    out.frameType = key ? kKeyFrame : kOtherFrame;
    return 0;
}
