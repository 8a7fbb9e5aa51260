/*
 * Turns 16-bit mono samples into the audio packets of a recording and supplies the tone they
 * carry. MakeAudioEncoder chooses between a stateless ADPCM coder written here and a wrapper
 * around an FFmpeg encoder, both used through AudioEncoder. AudioGuidOf and NameOf switch over the
 * same enum, so a new coding has to be added to all three. ToneSamples takes an absolute sample
 * number, which lets a caller fetch the tone packet by packet without a break.
 */
#include "tools/qsfgen/AudioCoding.h"

#include "Codecs/NorvatCodec/AudioDecoder/ImaAdpcmTables.h"
#include "tools/qsfgen/RecordingGuid.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qsfgen {
namespace {

// Keeps no state between packets: each one carries its own starting values, so it can be decoded
// alone. Encoding cannot report a failure.
class AdpcmEncoder final : public AudioEncoder {
public:
    bool Encode(const std::vector<int16_t>& samples, std::vector<uint8_t>& out) override
    {
        out = EncodeRecorderAdpcm(samples);
        return true;
    }
};

// Owns one FFmpeg context, frame and packet for its whole life, so the codec's state carries over
// from one Encode call to the next. Check IsOpen before encoding, as OpenFfmpeg does, since the
// constructor cannot return an error.
class FfmpegAudioEncoder final : public AudioEncoder {
public:
    FfmpegAudioEncoder(AVCodecID id, int64_t bitRate)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        // Leaves m_open false. The destructor still frees whatever was allocated, and FFmpeg's
        // free functions accept pointers that are null.
        if (!m_context || !m_frame || !m_packet) {
            return;
        }
        m_context->sample_fmt = AV_SAMPLE_FMT_S16;
        m_context->sample_rate = kAudioSampleRate;
        m_context->bit_rate = bitRate;
        av_channel_layout_default(&m_context->ch_layout, 1);
        m_open = avcodec_open2(m_context, codec, nullptr) == 0;
    }
    ~FfmpegAudioEncoder() override
    {
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_context);
    }
    // A copy would free the same FFmpeg objects twice.
    FfmpegAudioEncoder(const FfmpegAudioEncoder&) = delete;
    FfmpegAudioEncoder& operator=(const FfmpegAudioEncoder&) = delete;

    bool IsOpen() const { return m_open; }

    bool Encode(const std::vector<int16_t>& samples, std::vector<uint8_t>& out) override
    {
        out.clear();
        // PCM encoders report a frame size of 0 because they take any number of samples, so the
        // whole packet becomes one frame. G.723.1 works in frames of 240 samples, which makes 8
        // frames of a 1920-sample packet.
        const size_t frameSize = m_context->frame_size > 0 ? static_cast<size_t>(m_context->frame_size)
                                                           : samples.size();
        // Samples that do not fill a last frame are dropped: 500 samples at 240 a frame give two
        // frames and leave out 20.
        for (size_t first = 0; first + frameSize <= samples.size(); first += frameSize) {
            // The encoder may still hold a reference to the previous buffer, so each frame lets go
            // of it and gets a new one. This also resets the fields, which is why they are set
            // again every time.
            av_frame_unref(m_frame);
            m_frame->nb_samples = static_cast<int>(frameSize);
            m_frame->format = AV_SAMPLE_FMT_S16;
            m_frame->sample_rate = kAudioSampleRate;
            if (av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) != 0
                || av_frame_get_buffer(m_frame, 0) != 0) {
                return false;
            }
            std::memcpy(m_frame->data[0], samples.data() + first, frameSize * sizeof(int16_t));
            if (avcodec_send_frame(m_context, m_frame) != 0) {
                return false;
            }
            // Ends when the encoder wants more input. The encoder is not flushed, so it stays
            // usable for the next packet.
            while (avcodec_receive_packet(m_context, m_packet) == 0) {
                out.insert(out.end(), m_packet->data, m_packet->data + m_packet->size);
                av_packet_unref(m_packet);
            }
        }
        // An encoder that took the samples but gave no bytes counts as failed.
        return !out.empty();
    }

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_open = false;
};

std::unique_ptr<AudioEncoder> OpenFfmpeg(AVCodecID id, int64_t bitRate)
{
    auto encoder = std::make_unique<FfmpegAudioEncoder>(id, bitRate);
    if (!encoder->IsOpen()) {
        return nullptr;
    }
    return encoder;
}

} // namespace

std::vector<uint8_t> EncodeRecorderAdpcm(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> packet;
    // Starting at the first sample makes the first difference 0, so the packet begins without a
    // jump. An empty input gives just the four closing bytes.
    const int startPredictor = samples.empty() ? 0 : samples.front();
    int predictor = startPredictor;
    int stepIndex = 0;
    uint8_t pending = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int step = kImaAdpcmStepTable[static_cast<size_t>(stepIndex)];
        const int difference = samples[i] - predictor;
        // The size of the difference in quarter steps, at most 7; bit 3 of the nibble then holds
        // the sign. With step 7 and difference 10 the code is 40 / 7 = 5, and the decoder's change
        // is (28 + 7) >> 2 = 8, not 10. The predictor follows that 8, so rounding errors do not
        // add up.
        const int code = std::min(7, std::abs(difference) * 4 / step);
        const int nibble = code | (difference < 0 ? 8 : 0);
        // Follow the decoder exactly, so that its predictor stays in step.
        const int change = ((code & 4 ? 4 * step : 0) + (code & 2 ? 2 * step : 0) + (code & 1 ? step : 0)) >> 2;
        predictor = std::clamp(difference < 0 ? predictor - change : predictor + change, -32768, 32767);
        // Looked up by the code without its sign bit. The limits keep the index inside the 89
        // entries of the step table.
        stepIndex = std::clamp(stepIndex + kImaAdpcmIndexTable[static_cast<size_t>(code)], 0, 88);
        if (i % 2 == 0) {
            pending = static_cast<uint8_t>(nibble << 4);
        } else {
            packet.push_back(static_cast<uint8_t>(pending | nibble));
        }
    }
    // An odd count leaves one nibble waiting; it goes out with a low nibble of 0.
    if (samples.size() % 2 != 0) {
        packet.push_back(pending);
    }
    // Low byte first: a predictor of -2 is stored as FE FF.
    packet.push_back(static_cast<uint8_t>(startPredictor & 0xFF));
    packet.push_back(static_cast<uint8_t>((startPredictor >> 8) & 0xFF));
    packet.push_back(0);   // starting step index
    packet.push_back(0);
    return packet;
}

std::unique_ptr<AudioEncoder> MakeAudioEncoder(AudioCoding coding)
{
    switch (coding) {
    case AudioCoding::MuLaw:
        // 8000 samples a second at 8 bits each.
        return OpenFfmpeg(AV_CODEC_ID_PCM_MULAW, 64'000);
    case AudioCoding::G7231:
        return OpenFfmpeg(AV_CODEC_ID_G723_1, 6'300);
    case AudioCoding::Adpcm:
        return std::make_unique<AdpcmEncoder>();
    // Gives the same null as an encoder that fails to open, so a caller has to look at the coding
    // to tell the two apart.
    case AudioCoding::None:
        break;
    }
    return nullptr;
}

qsf::Guid AudioGuidOf(AudioCoding coding)
{
    switch (coding) {
    case AudioCoding::MuLaw:
        return RecordingGuid(kMuLawAudioGuid);
    case AudioCoding::Adpcm:
        return RecordingGuid(kAdpcmAudioGuid);
    case AudioCoding::G7231:
        return RecordingGuid(kG7231AudioGuid);
    case AudioCoding::None:
        break;
    }
    return {};
}

const char* NameOf(AudioCoding coding)
{
    switch (coding) {
    case AudioCoding::MuLaw:
        return "G.711 mu-law";
    case AudioCoding::Adpcm:
        return "ADPCM";
    case AudioCoding::G7231:
        return "G.723.1";
    case AudioCoding::None:
        break;
    }
    return "none";
}

std::vector<int16_t> ToneSamples(uint64_t first, size_t count, int frequency, int sampleRate)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // Time comes from the absolute sample number, so the wave keeps its phase across packet
        // borders. At 1000 Hz and 8000 samples a second, sample 2 is a quarter period in, at the
        // peak of about 6000.
        const double t = static_cast<double>(first + i) / sampleRate;
        samples[i] = static_cast<int16_t>(6000.0 * std::sin(2.0 * kPi * frequency * t));
    }
    return samples;
}

} // namespace qsfgen
