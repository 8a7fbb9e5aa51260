/*
 * Encodes I420 pictures with libx264 and draws synthetic pictures in the same layout. The
 * constructor sets up one context, frame and packet that later Encode calls reuse. Encode copies
 * the planes in, sends the frame and takes its packet at once, which relies on the encoder holding
 * nothing back.
 */
#include "tools/hikstream/H264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace hikstream {

H264Encoder::H264Encoder(int width, int height, int framesPerSecond, int keyFrameInterval)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    // Chroma planes are half as wide and half as high, so both sizes must be even; the OR has its
    // low bit set if either is odd, as with 640 and 361.
    if (!codec || width <= 0 || height <= 0 || (width | height) & 1 || framesPerSecond <= 0)
        return;
    m_context.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!IsReady())
        return;
    m_context->width = width;
    m_context->height = height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = AVRational { 1, framesPerSecond };
    m_context->framerate = AVRational { framesPerSecond, 1 };
    m_context->gop_size = keyFrameInterval;
    // Without B-frames, and with the zerolatency tuning below, a picture's packet is ready right
    // after it is sent; Encode receives once per picture and would fail if output were delayed.
    m_context->max_b_frames = 0;
    m_context->thread_count = 1;
    av_opt_set(m_context->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_context->priv_data, "crf", "18", 0);
    if (avcodec_open2(m_context.get(), codec, nullptr) < 0) {
        m_context.reset();
        return;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    if (av_frame_get_buffer(m_frame.get(), 0) < 0)
        m_frame.reset();
}

H264Encoder::~H264Encoder() = default;

std::optional<EncodedPicture> H264Encoder::Encode(std::span<const uint8_t> i420)
{
    if (!IsReady())
        return std::nullopt;
    const int w = m_context->width;
    const int h = m_context->height;
    // A 640x360 picture must be exactly 345,600 bytes. The encoder may still hold a reference to
    // the frame's buffer, so it is made writable before the planes are overwritten.
    if (i420.size() != static_cast<size_t>(w) * h * 3 / 2 || av_frame_make_writable(m_frame.get()) < 0)
        return std::nullopt;
    const uint8_t* from = i420.data();
    for (int plane = 0; plane < 3; ++plane) {
        const int pw = plane == 0 ? w : w / 2;
        const int ph = plane == 0 ? h : h / 2;
        // Rows are copied singly because linesize may exceed the plane width, while the input has
        // no padding.
        for (int line = 0; line < ph; ++line, from += pw)
            std::memcpy(m_frame->data[plane] + static_cast<ptrdiff_t>(line) * m_frame->linesize[plane], from,
                        static_cast<size_t>(pw));
    }
    m_frame->pts = m_next++;
    if (avcodec_send_frame(m_context.get(), m_frame.get()) < 0
        || avcodec_receive_packet(m_context.get(), m_packet.get()) < 0)
        return std::nullopt;
    EncodedPicture picture { { m_packet->data, m_packet->data + m_packet->size },
                             (m_packet->flags & AV_PKT_FLAG_KEY) != 0 };
    av_packet_unref(m_packet.get());
    return picture;
}

std::vector<uint8_t> TestPicture(int width, int height, int index)
{
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3 / 2);
    uint8_t* y = picture.data();
    const int box = width / 6;
    // The square wraps inside the picture: at 320x240 and index 50 it is 53 wide and sits at x =
    // 350 % 267 = 83, y = 250 % 187 = 63. The height must not equal width / 6, or the second
    // divisor is zero.
    const int boxX = (index * 7) % (width - box);
    const int boxY = (index * 5) % (height - box);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const bool inBox = col >= boxX && col < boxX + box && row >= boxY && row < boxY + box;
            y[row * width + col] = static_cast<uint8_t>(inBox ? 220 : 40 + (col + row + index * 3) % 160);
        }
    }
    uint8_t* cb = y + width * height;
    uint8_t* cr = cb + width * height / 4;
    for (int row = 0; row < height / 2; ++row) {
        for (int col = 0; col < width / 2; ++col) {
            cb[row * (width / 2) + col] = static_cast<uint8_t>(90 + (col + index) % 80);
            cr[row * (width / 2) + col] = static_cast<uint8_t>(160 - (row + index) % 70);
        }
    }
    return picture;
}

} // namespace hikstream
