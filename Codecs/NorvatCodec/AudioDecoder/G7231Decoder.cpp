/*
 * Cuts a G.723.1 byte stream into frames and decodes them one by one with libavcodec. DecodeBuffer
 * first completes a frame left over from the previous call, then walks the input by the size each
 * first byte gives, and stores an incomplete tail for the next call. DecodeFrame turns each whole
 * frame into 30 ms of samples. Reset must have returned true before anything is decoded.
 */
#include "Codecs/NorvatCodec/AudioDecoder/G7231Decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

constexpr size_t kFrameSamples = 240;
constexpr int kSampleRate = 8000;
constexpr uint8_t kUntransmittedFrame = 0x03;

// The low two bits 0 and 1 mark the 24-byte and 20-byte speech frames.
bool ActiveFrame(uint8_t first)
{
    return (first & 0x03) < 2;
}

// An erased active frame is handed over with the forbidden pitch lag code
// (bits 26 to 32 all set), which makes the decoder conceal it; an erased
// silence frame becomes an untransmitted one.
size_t MarkErased(const uint8_t* frame, size_t size, uint8_t* copy)
{
    if (!ActiveFrame(frame[0])) {
        copy[0] = kUntransmittedFrame;
        return 1;
    }
    std::memcpy(copy, frame, size);
    // Bits count from the lowest of byte 0, so bits 26 to 31 are the upper six of byte 3 and bit
    // 32 is the lowest of byte 4.
    copy[3] |= 0xFC;
    copy[4] |= 0x01;
    return size;
}

} // namespace

size_t G7231FrameSize(uint8_t first)
{
    constexpr size_t kSizes[] = {24, 20, 4, 1};
    return kSizes[first & 0x03];
}

bool G7231Decoder::Reset(bool postfilter)
{
    m_context.reset();
    // Drops a partial frame, so that bytes of an earlier stream are not joined to the new one.
    m_heldLength = 0;
    m_missing = 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_G723_1);
    if (codec == nullptr) {
        return false;
    }
    m_context.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (m_context == nullptr || m_packet == nullptr || m_frame == nullptr) {
        return false;
    }
    m_context->sample_rate = kSampleRate;
    av_channel_layout_default(&m_context->ch_layout, 1);
    // Options have to be set before avcodec_open2, which starts the decoder with them.
    av_opt_set_int(m_context->priv_data, "postfilter", postfilter ? 1 : 0, 0);
    return avcodec_open2(m_context.get(), codec, nullptr) == 0;
}

bool G7231Decoder::DecodeFrame(const uint8_t* frame, size_t size, bool erased, int16_t* out, size_t room)
{
    std::array<uint8_t, 24> erasedCopy{};
    if (erased) {
        size = MarkErased(frame, size, erasedCopy.data());
        frame = erasedCopy.data();
    }
    av_packet_unref(m_packet.get());
    // The frame is copied because libavcodec needs padding behind the input, which av_new_packet
    // adds and the caller's buffer may lack.
    bool decoded = av_new_packet(m_packet.get(), static_cast<int>(size)) == 0;
    if (decoded) {
        std::memcpy(m_packet->data, frame, size);
        decoded = avcodec_send_packet(m_context.get(), m_packet.get()) == 0 &&
                  avcodec_receive_frame(m_context.get(), m_frame.get()) == 0 &&
                  m_frame->nb_samples == static_cast<int>(kFrameSamples);
    }
    // Checked only after decoding, so the decoder's state moves on even when the samples have no
    // room and are dropped.
    if (room < kFrameSamples * sizeof(int16_t)) {
        av_frame_unref(m_frame.get());
        return false;
    }
    // A frame the decoder refuses still keeps its 30 ms, as silence.
    if (decoded) {
        std::memcpy(out, m_frame->data[0], kFrameSamples * sizeof(int16_t));
    } else {
        std::fill(out, out + kFrameSamples, int16_t{0});
    }
    av_frame_unref(m_frame.get());
    return true;
}

size_t G7231Decoder::DecodeBuffer(const uint8_t* in, size_t length, bool erased, int16_t* out, size_t capacity)
{
    size_t written = 0;
    const auto emit = [&](const uint8_t* frame, size_t size) {
        if (DecodeFrame(frame, size, erased, out + written / sizeof(int16_t), capacity - written)) {
            written += G7231Decoder::kFrameOutputBytes;
        }
    };
    size_t position = 0;
    if (m_missing > 0) {
        // m_missing is above 0 only while m_held has the start of a frame. If 10 bytes of a
        // 24-byte frame came last time, 14 are missing here; a shorter input lowers the count and
        // the call ends without output.
        const size_t taken = std::min(m_missing, length);
        std::memcpy(m_held.data() + m_heldLength, in, taken);
        m_heldLength += taken;
        m_missing -= taken;
        position = taken;
        if (m_missing > 0) {
            return 0;
        }
        emit(m_held.data(), m_heldLength);
        m_heldLength = 0;
    }
    while (position < length) {
        const size_t size = G7231FrameSize(in[position]);
        const size_t remaining = length - position;
        // The first byte alone gives the full size, so even a one-byte tail is enough to know how
        // much is missing.
        if (remaining < size) {
            std::memcpy(m_held.data(), in + position, remaining);
            m_heldLength = remaining;
            m_missing = size - remaining;
            break;
        }
        emit(in + position, size);
        position += size;
    }
    return written;
}

size_t G7231Decoder::OutputBytesFor(const uint8_t* in, size_t length) const
{
    size_t position = std::min(m_missing, length);
    size_t frames = m_heldLength > 0 ? 1 : 0;
    while (position < length) {
        const size_t size = G7231FrameSize(in[position]);
        // DecodeBuffer would hold this tail instead of decoding it, so it adds no output.
        if (length - position < size) {
            break;
        }
        ++frames;
        position += size;
    }
    return frames * kFrameOutputBytes;
}
