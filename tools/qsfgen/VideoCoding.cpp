/*
 * Puts the encoders of several libraries behind the VideoEncoder interface. A constructor cannot
 * return a failure, so each class reports it through IsOpen, and OpenedOrNull turns an encoder
 * that did not open into a null pointer; callers of MakeVideoEncoder get an open encoder or none.
 * In the two classes here, Encode must yield one frame for each picture at once, and anything else
 * counts as failure. MakeVideoEncoder and VideoGuidOf have to agree, since the GUID names the
 * coding of the stored frames.
 */
#include "tools/qsfgen/VideoCoding.h"

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "tools/qsfgen/MakerStreamEncoder.h"
#include "tools/qsfgen/RecordingGuid.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstring>

namespace qsfgen {
namespace {

constexpr uint32_t kQuality = 40;
constexpr uint32_t kNorvatKeyFrame = 1;

// Owns the library's handle until the destructor closes it; copying is off because two owners
// would close it twice.
class NorvatEncoder final : public VideoEncoder {
public:
    NorvatEncoder(int32_t codec, int keyFrameDistance)
        : m_everyFrameKey(codec == 1), m_encoder(NorvatCodec_VideoEncodeInit(codec, keyFrameDistance, kQuality, 0))
    {
    }
    ~NorvatEncoder() override { NorvatCodec_VideoEncodeClose(m_encoder); }
    NorvatEncoder(const NorvatEncoder&) = delete;
    NorvatEncoder& operator=(const NorvatEncoder&) = delete;

    bool IsOpen() const { return m_encoder != nullptr; }

    bool Encode(const Picture& picture, EncodedFrame& out) override
    {
        VideoFrameDesc in{};
        in.format = NORVATCODEC_FORMAT_YUV420;
        in.width = picture.width;
        in.height = picture.height;
        in.bufferSize = static_cast<int32_t>(picture.planes.size());
        in.buffer = const_cast<uint8_t*>(picture.planes.data());
        // Room for twice the raw picture plus 65,536 bytes, which is 369,664 at 352 × 288. The
        // length field carries this room in and the size of the frame out.
        out.bytes.resize(picture.planes.size() * 2 + 65536);
        EncodedOutput encoded{};
        encoded.length = static_cast<int32_t>(out.bytes.size());
        encoded.buffer = out.bytes.data();
        if (NorvatCodec_VideoEncode(m_encoder, &in, &encoded) != 0 || encoded.length <= 0) {
            return false;
        }
        out.bytes.resize(static_cast<size_t>(encoded.length));
        // Codec 1 is Motion JPEG, where each picture stands alone, so its frames count as key
        // frames whatever frameType says.
        out.keyFrame = m_everyFrameKey || encoded.frameType == kNorvatKeyFrame;
        return true;
    }

private:
    bool m_everyFrameKey;
    CVideoEncoder* m_encoder;
};

class H263Encoder final : public VideoEncoder {
public:
    // Leaves m_open false when a part cannot be allocated or the codec refuses the settings. Plain
    // H.263 knows only a few picture sizes, such as 176 × 144 and 352 × 288, so others fail here.
    H263Encoder(int width, int height, int frameRate, int keyFrameDistance)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H263);
        m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_context || !m_frame || !m_packet) {
            return;
        }
        m_context->width = width;
        m_context->height = height;
        m_context->pix_fmt = AV_PIX_FMT_YUV420P;
        m_context->time_base = AVRational{1, frameRate};
        m_context->framerate = AVRational{frameRate, 1};
        m_context->gop_size = keyFrameDistance;
        // B-frames would hold pictures back for reordering, while Encode expects a packet right
        // after each picture.
        m_context->max_b_frames = 0;
        m_context->bit_rate = 256'000;
        m_context->thread_count = 1;
        m_open = avcodec_open2(m_context, codec, nullptr) == 0;
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = width;
        m_frame->height = height;
        m_open = m_open && av_frame_get_buffer(m_frame, 0) == 0;
    }
    ~H263Encoder() override
    {
        // These functions accept null pointers, so an encoder whose constructor gave up halfway is
        // released the same way.
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_context);
    }
    H263Encoder(const H263Encoder&) = delete;
    H263Encoder& operator=(const H263Encoder&) = delete;

    bool IsOpen() const { return m_open; }

    bool Encode(const Picture& picture, EncodedFrame& out) override
    {
        // The encoder may still hold a reference to the last picture's buffers; this gives the
        // frame buffers of its own before they are overwritten.
        if (av_frame_make_writable(m_frame) != 0) {
            return false;
        }
        CopyPlane(picture.Luma(), picture.width, picture.height, 0);
        CopyPlane(picture.Cb(), picture.width / 2, picture.height / 2, 1);
        CopyPlane(picture.Cr(), picture.width / 2, picture.height / 2, 2);
        m_frame->pts = m_nextPts++;
        if (avcodec_send_frame(m_context, m_frame) != 0 || avcodec_receive_packet(m_context, m_packet) != 0) {
            return false;
        }
        // The bytes belong to the packet, so they are copied out before it is unreferenced.
        out.bytes.assign(m_packet->data, m_packet->data + m_packet->size);
        out.keyFrame = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(m_packet);
        return true;
    }

private:
    // Copies row by row because linesize may be larger than the width, while the rows of a Picture
    // follow each other without gaps.
    void CopyPlane(const uint8_t* source, int width, int height, int plane)
    {
        for (int y = 0; y < height; ++y) {
            std::memcpy(m_frame->data[plane] + y * m_frame->linesize[plane], source + y * width,
                        static_cast<size_t>(width));
        }
    }

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int64_t m_nextPts = 0;
    bool m_open = false;
};

template <typename Encoder, typename... Args>
std::unique_ptr<VideoEncoder> OpenedOrNull(Args... args)
{
    auto encoder = std::make_unique<Encoder>(args...);
    if (!encoder->IsOpen()) {
        return nullptr;
    }
    return encoder;
}

} // namespace

// The Norvat encoders get no size here, as Encode hands it over with each picture. The maker's
// encoder takes all the settings, since its stream carries the tone as well.
std::unique_ptr<VideoEncoder> MakeVideoEncoder(VideoCoding coding, const VideoSettings& settings)
{
    switch (coding) {
    case VideoCoding::Mpeg4:
        return OpenedOrNull<NorvatEncoder>(0, settings.keyFrameDistance);
    case VideoCoding::Mjpeg:
        return OpenedOrNull<NorvatEncoder>(1, settings.keyFrameDistance);
    case VideoCoding::H264:
        return OpenedOrNull<NorvatEncoder>(4, settings.keyFrameDistance);
    case VideoCoding::H263:
        return OpenedOrNull<H263Encoder>(settings.width, settings.height, settings.frameRate,
                                         settings.keyFrameDistance);
    case VideoCoding::MakerH264:
        return OpenedOrNull<MakerStreamEncoder>(settings);
    }
    return nullptr;
}

// The library's GUIDs need RecordingGuid to reach the stored layout; the maker's is a qsf::Guid
// already.
qsf::Guid VideoGuidOf(VideoCoding coding)
{
    switch (coding) {
    case VideoCoding::Mpeg4:
        return RecordingGuid(kPlainMpeg4Guid);
    case VideoCoding::H264:
        return RecordingGuid(kPlainH264Guid);
    case VideoCoding::Mjpeg:
        return RecordingGuid(kMotionJpegGuid);
    case VideoCoding::H263:
        return RecordingGuid(kPlainH263Guid);
    case VideoCoding::MakerH264:
        return qsf::kMakerH264Guid;
    }
    return {};
}

// A value outside the list gives an empty string, not null, so callers can join the result to a
// std::string.
const char* NameOf(VideoCoding coding)
{
    switch (coding) {
    case VideoCoding::Mpeg4:
        return "MPEG-4";
    case VideoCoding::H264:
        return "H.264";
    case VideoCoding::Mjpeg:
        return "Motion JPEG";
    case VideoCoding::H263:
        return "H.263";
    case VideoCoding::MakerH264:
        return "camera maker's H.264";
    }
    return "";
}

} // namespace qsfgen
