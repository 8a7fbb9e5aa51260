/*
 * Drives libavcodec with one frame and one packet object that are reused for each picture. Open
 * must succeed before Encode, which points the frame at the caller's planes, sends it and fetches
 * the packet. That packet stays readable until the next Encode call releases it.
 */
#include "Codecs/NorvatCodec/VideoEncoder/KitVideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int kFramesPerSecond = 30;

void ApplyCodecSettings(AVCodecContext& context, const KitEncoderSettings& settings)
{
    // The preset and tune are private options of libx264, and zerolatency stops it from holding
    // pictures back. MPEG-4 instead needs the QSCALE flag for its fixed quantiser, given in lambda
    // units: quantiser 5 becomes 5 * 118 = 590.
    if (settings.codec == 4) {
        context.bit_rate = settings.bitRate;
        av_opt_set(context.priv_data, "preset", "veryfast", 0);
        av_opt_set(context.priv_data, "tune", "zerolatency", 0);
    } else {
        context.flags |= AV_CODEC_FLAG_QSCALE;
        context.global_quality = settings.quantiser * FF_QP2LAMBDA;
    }
    // Zero or a negative distance leaves libavcodec's default key frame spacing.
    if (settings.keyFrameDistance > 0) {
        context.gop_size = settings.keyFrameDistance;
    }
    if (settings.interlaced) {
        context.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    }
}

} // namespace

int KitVideoEncoder::Open(const KitEncoderSettings& settings)
{
    const AVCodec* codec = settings.codec == 4 ? avcodec_find_encoder_by_name("libx264")
                                               : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr) {
        return AVERROR_ENCODER_NOT_FOUND;
    }
    m_context.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) {
        return AVERROR(ENOMEM);
    }
    m_context->width = settings.width;
    m_context->height = settings.height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = AVRational{1, kFramesPerSecond};
    m_context->framerate = AVRational{kFramesPerSecond, 1};
    m_context->thread_count = 1;
    m_context->max_b_frames = 0;
    // This flag must be set before avcodec_open2, which then puts the stream headers into
    // extradata, copied to m_header below.
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ApplyCodecSettings(*m_context, settings);
    const int error = avcodec_open2(m_context.get(), codec, nullptr);
    if (error < 0) {
        return error;
    }
    m_header.assign(m_context->extradata, m_context->extradata + m_context->extradata_size);
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = settings.width;
    m_frame->height = settings.height;
    m_frame->interlaced_frame = settings.interlaced ? 1 : 0;
    m_frame->top_field_first = 1;
    return 0;
}

int KitVideoEncoder::Encode(uint8_t* picture)
{
    const int width = m_context->width;
    // For 640x480 this is 307200, so Cb starts at 307200 and Cr at 384000.
    const int pixels = width * m_context->height;
    m_frame->data[0] = picture;
    m_frame->data[1] = picture + pixels;
    m_frame->data[2] = picture + pixels * 5 / 4;
    m_frame->linesize[0] = width;
    m_frame->linesize[1] = width / 2;
    m_frame->linesize[2] = width / 2;
    // Timestamps count in time_base units of 1/30 second and must keep rising.
    m_frame->pts = m_nextPts++;
    m_frame->quality = m_context->global_quality;
    // No forced type: the encoder picks key frames itself, following gop_size.
    m_frame->pict_type = AV_PICTURE_TYPE_NONE;
    av_packet_unref(m_packet.get());
    const int error = avcodec_send_frame(m_context.get(), m_frame.get());
    if (error < 0) {
        return error;
    }
    return avcodec_receive_packet(m_context.get(), m_packet.get());
}

bool KitVideoEncoder::KeyFrame() const
{
    return (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
}
