#include "Codecs/NorvatCodec/VideoDecoder/KitVideoDecoder.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

AVCodecID CodecOfIndex(int32_t codecIndex)
{
    switch (codecIndex) {
    case 0: return AV_CODEC_ID_MPEG4;
    case 1: return AV_CODEC_ID_MJPEG;
    case 2:
    case 3: return AV_CODEC_ID_H263;
    case 4: return AV_CODEC_ID_H264;
    default: return AV_CODEC_ID_NONE;
    }
}

} // namespace

int KitVideoDecoder::Open(int32_t codecIndex)
{
    m_hasPicture = false;
    const AVCodec* codec = avcodec_find_decoder(CodecOfIndex(codecIndex));
    if (codec == nullptr) {
        return AVERROR_DECODER_NOT_FOUND;
    }
    m_context.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_picture.reset(av_frame_alloc());
    m_incoming.reset(av_frame_alloc());
    if (m_context == nullptr || m_packet == nullptr || m_picture == nullptr || m_incoming == nullptr) {
        return AVERROR(ENOMEM);
    }
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    return avcodec_open2(m_context.get(), codec, nullptr);
}

int KitVideoDecoder::Decode(const uint8_t* data, size_t length)
{
    if (length == 0 || length > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
        return AVERROR_INVALIDDATA;
    }
    av_packet_unref(m_packet.get());
    int error = av_new_packet(m_packet.get(), static_cast<int>(length));
    if (error < 0) {
        return error;
    }
    std::memcpy(m_packet->data, data, length);
    error = avcodec_send_packet(m_context.get(), m_packet.get());
    if (error < 0 && error != AVERROR(EAGAIN)) {
        return error;
    }
    // Keep the newest picture the packet gave; the decoder is never drained.
    int result = AVERROR(EAGAIN);
    while ((error = avcodec_receive_frame(m_context.get(), m_incoming.get())) == 0) {
        av_frame_unref(m_picture.get());
        av_frame_move_ref(m_picture.get(), m_incoming.get());
        m_hasPicture = true;
        result = 0;
    }
    return error == AVERROR(EAGAIN) ? result : error;
}

int KitVideoDecoder::CodedWidth() const
{
    return m_context != nullptr ? m_context->width : 0;
}

int KitVideoDecoder::CodedHeight() const
{
    return m_context != nullptr ? m_context->height : 0;
}
