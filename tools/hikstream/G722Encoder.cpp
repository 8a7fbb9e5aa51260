/*
 * Turns 16 kHz mono 16-bit samples into G.722 bytes. The constructor opens the coder, Encode cuts
 * its input into pieces of at most the coder's frame size, and EncodeFrame copies a piece into the
 * shared frame, sends it and appends the packets that come back. If construction fails, IsReady
 * stays false and Encode returns nothing.
 */
#include "tools/hikstream/G722Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace hikstream {

G722Encoder::G722Encoder()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G722);
    m_context.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_context)
        return;
    m_context->sample_rate = kSampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_S16;
    m_context->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    // The coder's frame size is its own choice; Encode cuts the samples to it.
    if (avcodec_open2(m_context.get(), codec, nullptr) < 0 || m_context->frame_size <= 0) {
        m_context.reset();
        return;
    }
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
}

G722Encoder::~G722Encoder() = default;

std::optional<std::vector<uint8_t>> G722Encoder::Encode(std::span<const int16_t> samples)
{
    // One output byte covers two samples, so an odd count has no whole-byte coding and is refused:
    // 320 samples give 160 bytes, 321 give nothing.
    if (!IsReady() || samples.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    const auto frameSize = static_cast<size_t>(m_context->frame_size);
    for (size_t offset = 0; offset < samples.size(); offset += frameSize) {
        if (!EncodeFrame(samples.subspan(offset, std::min(frameSize, samples.size() - offset)), out))
            return std::nullopt;
    }
    return out;
}

bool G722Encoder::EncodeFrame(std::span<const int16_t> samples, std::vector<uint8_t>& out)
{
    // Unreferencing also resets the frame's fields, so format, rate, count and layout must be set
    // again before av_frame_get_buffer, which sizes the buffer from them.
    av_frame_unref(m_frame.get());
    m_frame->format = AV_SAMPLE_FMT_S16;
    m_frame->sample_rate = kSampleRate;
    m_frame->nb_samples = static_cast<int>(samples.size());
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) < 0
        || av_frame_get_buffer(m_frame.get(), 0) < 0)
        return false;
    std::memcpy(m_frame->data[0], samples.data(), samples.size_bytes());
    if (avcodec_send_frame(m_context.get(), m_frame.get()) < 0)
        return false;
    while (avcodec_receive_packet(m_context.get(), m_packet.get()) == 0) {
        out.insert(out.end(), m_packet->data, m_packet->data + m_packet->size);
        av_packet_unref(m_packet.get());
    }
    return true;
}

} // namespace hikstream
