#include "Codecs/NorvatCodec/VideoDecoder/KitVideoDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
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

// Bytes after a session picture: two rows that some chroma motion
// compensation reads beyond the last one, and the input padding.
size_t SessionPadding(int width)
{
    return static_cast<size_t>(width) * 2 + AV_INPUT_BUFFER_PADDING_SIZE;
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
    // One thread, so GetBuffer is called on the decoding thread only.
    m_context->thread_type = FF_THREAD_SLICE;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_context->opaque = this;
    m_context->get_buffer2 = &KitVideoDecoder::GetBuffer;
    return avcodec_open2(m_context.get(), codec, nullptr);
}

int KitVideoDecoder::Decode(const uint8_t* data, size_t length)
{
    if (length == 0 || length > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
        return AVERROR_INVALIDDATA;
    }
    int error = FillPacket(data, length);
    if (error < 0) {
        return error;
    }
    error = avcodec_send_packet(m_context.get(), m_packet.get());
    // The decoder holds its own reference to what it still needs.
    av_packet_unref(m_packet.get());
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

int KitVideoDecoder::FillPacket(const uint8_t* data, size_t length)
{
    av_packet_unref(m_packet.get());
    const size_t needed = length + AV_INPUT_BUFFER_PADDING_SIZE;
    if (!m_packetBuffer || m_packetBuffer->size < needed || !av_buffer_is_writable(m_packetBuffer.get())) {
        // Room for a larger frame than this one, so that a run of growing
        // frames does not allocate at each.
        m_packetBuffer.reset(av_buffer_alloc(needed + needed / 2));
        if (!m_packetBuffer) {
            return AVERROR(ENOMEM);
        }
    }
    std::memcpy(m_packetBuffer->data, data, length);
    std::memset(m_packetBuffer->data + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    m_packet->buf = av_buffer_ref(m_packetBuffer.get());
    if (m_packet->buf == nullptr) {
        return AVERROR(ENOMEM);
    }
    m_packet->data = m_packet->buf->data;
    m_packet->size = static_cast<int>(length);
    return 0;
}

int KitVideoDecoder::CodedWidth() const
{
    return m_context != nullptr ? m_context->width : 0;
}

int KitVideoDecoder::CodedHeight() const
{
    return m_context != nullptr ? m_context->height : 0;
}

void KitVideoDecoder::PreferSessionLayout(int width, int height, int lumaPitch, int chromaPitch)
{
    m_layoutWidth = width;
    m_layoutHeight = height;
    m_layoutLumaPitch = lumaPitch;
    m_layoutChromaPitch = chromaPitch;
}

bool KitVideoDecoder::TightLayout() const
{
    return m_layoutLumaPitch == m_layoutWidth && m_layoutChromaPitch == m_layoutWidth / 2;
}

bool KitVideoDecoder::PictureInSessionLayout() const
{
    const AVFrame* picture = Picture();
    if (picture == nullptr || m_layoutWidth <= 0 || picture->width != m_layoutWidth ||
        picture->height != m_layoutHeight || picture->linesize[0] != m_layoutLumaPitch ||
        picture->linesize[1] != m_layoutChromaPitch || picture->linesize[2] != m_layoutChromaPitch) {
        return false;
    }
    if (!TightLayout()) {
        return true;
    }
    const size_t luma = static_cast<size_t>(m_layoutWidth) * static_cast<size_t>(m_layoutHeight);
    return picture->data[1] == picture->data[0] + luma && picture->data[2] == picture->data[0] + luma * 5 / 4;
}

// The decoder writes whole macroblock rows and wants its row strides and
// planes aligned. Rows exactly as wide as the picture take a picture only
// when its size needs no padding rows or columns (H.264 reads, never
// writes, two rows more) and its width meets the decoder's alignment;
// longer rows take it when they hold the padded width and meet the
// alignment, and then each plane gets the padded rows.
int KitVideoDecoder::SessionRows(AVCodecContext& context, const AVFrame& frame) const
{
    if (m_layoutWidth <= 0 || frame.width != m_layoutWidth || frame.height != m_layoutHeight ||
        (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P) || (frame.width & 1) ||
        (frame.height & 1)) {
        return 0;
    }
    int width = frame.width;
    int height = frame.height;
    int strideAlign[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(&context, &width, &height, strideAlign);
    const bool aligned = strideAlign[0] > 0 && strideAlign[1] > 0 && strideAlign[2] > 0 &&
                         m_layoutLumaPitch % strideAlign[0] == 0 && m_layoutChromaPitch % strideAlign[1] == 0 &&
                         m_layoutChromaPitch % strideAlign[2] == 0;
    if (!aligned) {
        return 0;
    }
    if (TightLayout()) {
        const int readOnlyRows = context.codec_id == AV_CODEC_ID_H264 ? 2 : 0;
        return width == frame.width && height - readOnlyRows <= frame.height ? frame.height : 0;
    }
    const bool holds = width <= m_layoutLumaPitch && (width + 1) / 2 <= m_layoutChromaPitch;
    return holds ? std::max(height + (height & 1), frame.height) : 0;
}

int KitVideoDecoder::TakeSessionBuffer(AVFrame& frame, int lumaRows)
{
    const size_t lumaBytes = static_cast<size_t>(m_layoutLumaPitch) * static_cast<size_t>(lumaRows);
    const size_t chromaBytes = static_cast<size_t>(m_layoutChromaPitch) * static_cast<size_t>(lumaRows / 2);
    const size_t size = lumaBytes + 2 * chromaBytes + SessionPadding(m_layoutLumaPitch);
    if (!m_pool || m_poolBufferSize != size) {
        m_pool.reset(av_buffer_pool_init(size, nullptr));
        m_poolBufferSize = size;
    }
    if (!m_pool || size > static_cast<size_t>(INT_MAX)) {
        return AVERROR(ENOMEM);
    }
    frame.buf[0] = av_buffer_pool_get(m_pool.get());
    if (frame.buf[0] == nullptr) {
        return AVERROR(ENOMEM);
    }
    uint8_t* picture = frame.buf[0]->data;
    frame.data[0] = picture;
    frame.data[1] = picture + lumaBytes;
    frame.data[2] = picture + lumaBytes + chromaBytes;
    frame.linesize[0] = m_layoutLumaPitch;
    frame.linesize[1] = m_layoutChromaPitch;
    frame.linesize[2] = m_layoutChromaPitch;
    frame.extended_data = frame.data;
    return 0;
}

int KitVideoDecoder::GetBuffer(AVCodecContext* context, AVFrame* frame, int flags)
{
    auto* self = static_cast<KitVideoDecoder*>(context->opaque);
    const int rows = self != nullptr ? self->SessionRows(*context, *frame) : 0;
    if (rows > 0) {
        return self->TakeSessionBuffer(*frame, rows);
    }
    return avcodec_default_get_buffer2(context, frame, flags);
}
