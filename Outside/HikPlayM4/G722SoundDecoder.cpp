/*
 * Decodes G.722 packets with FFmpeg and passes each frame's samples to the sink during Feed. The
 * packet and frame are reused from call to call, while the codec context is replaced on Flush.
 */
#include "Outside/HikPlayM4/G722SoundDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <climits>

namespace hikplay {

G722SoundDecoder::G722SoundDecoder()
{
    OpenContext();
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
}

void G722SoundDecoder::OpenContext()
{
    // Dropped first, so that a failure further down leaves no context and IsReady reports false.
    m_context.reset();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_G722);
    if (!codec)
        return;
    m_context.reset(avcodec_alloc_context3(codec));
    if (!m_context)
        return;
    m_context->sample_rate = kSampleRate;
    m_context->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    // Feed reads the samples as int16_t, so a decoder opened with another sample format is
    // refused.
    if (avcodec_open2(m_context.get(), codec, nullptr) < 0 || m_context->sample_fmt != AV_SAMPLE_FMT_S16)
        m_context.reset();
}

G722SoundDecoder::~G722SoundDecoder() = default;

void G722SoundDecoder::Feed(std::span<const uint8_t> coded, const SamplesSink& sink)
{
    // FFmpeg takes the packet size as an int, so a larger span could not be passed on whole.
    if (!IsReady() || coded.empty() || coded.size() > INT_MAX)
        return;
    av_packet_unref(m_packet.get());
    m_packet->data = const_cast<uint8_t*>(coded.data());
    m_packet->size = static_cast<int>(coded.size());
    if (avcodec_send_packet(m_context.get(), m_packet.get()) < 0)
        return;
    while (avcodec_receive_frame(m_context.get(), m_frame.get()) == 0) {
        if (m_frame->nb_samples > 0 && m_frame->ch_layout.nb_channels == 1)
            sink({ reinterpret_cast<const int16_t*>(m_frame->data[0]), static_cast<size_t>(m_frame->nb_samples) });
        // The sink's span points into this frame and is valid only until here.
        av_frame_unref(m_frame.get());
    }
}

// The ADPCM predictor lives in the decoder's private state, which a flush
// of the codec does not reach: a fresh decoder starts from silence.
void G722SoundDecoder::Flush()
{
    OpenContext();
}

} // namespace hikplay
