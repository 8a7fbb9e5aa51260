/*
 * Cuts a raw H.264 byte stream into pictures with FFmpeg's parser, decodes them and hands each to
 * the sink as YV12. Feed may be given pieces that end anywhere, since the parser keeps an
 * unfinished picture until more arrives; Drain pushes out that last one, and Flush drops it along
 * with the codec's state. The sink is called from inside Feed and Drain, and m_picture is
 * overwritten for each picture.
 */
#include "Outside/HikPlayM4/H264PictureDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace hikplay {
namespace {

void CopyPlane(uint8_t* to, const uint8_t* from, int fromPitch, int width, int height)
{
    for (int line = 0; line < height; ++line)
        std::memcpy(to + static_cast<size_t>(line) * width, from + static_cast<ptrdiff_t>(line) * fromPitch,
                    static_cast<size_t>(width));
}

} // namespace

H264PictureDecoder::H264PictureDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    m_context.reset(avcodec_alloc_context3(codec));
    if (m_context) {
        // With one thread FFmpeg does no frame threading, which would hold pictures back by
        // several frames.
        m_context->thread_count = 1;
        if (avcodec_open2(m_context.get(), codec, nullptr) < 0)
            m_context.reset();
    }
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    OpenParser();
}

H264PictureDecoder::~H264PictureDecoder() = default;

bool H264PictureDecoder::OpenParser()
{
    m_parser.reset(av_parser_init(AV_CODEC_ID_H264));
    return m_parser != nullptr;
}

void H264PictureDecoder::Feed(std::span<const uint8_t> video, std::optional<int64_t> pts90k, const PictureSink& sink)
{
    if (!IsReady())
        return;
    int64_t pts = pts90k.value_or(AV_NOPTS_VALUE);
    // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past its input.
    m_input.assign(video.begin(), video.end());
    m_input.resize(video.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    video = std::span<const uint8_t>(m_input.data(), video.size());
    while (!video.empty()) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(m_parser.get(), m_context.get(), &out, &outSize, video.data(),
                                          static_cast<int>(video.size()), pts, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return;
        video = video.subspan(static_cast<size_t>(used));
        // The time belongs to the first parse of this input only; repeating it would give later
        // pictures in the same piece the same time.
        pts = AV_NOPTS_VALUE;
        if (outSize > 0)
            DecodePacket(out, outSize, m_parser->pts, sink);
        // Nothing consumed and nothing produced means the next round would be the same, so the
        // loop ends here.
        if (used == 0 && outSize == 0)
            return;
    }
}

void H264PictureDecoder::Drain(const PictureSink& sink)
{
    if (!IsReady())
        return;
    uint8_t* out = nullptr;
    int outSize = 0;
    // Empty input tells the parser that the stream has ended, which makes it give out the picture
    // it was still collecting.
    av_parser_parse2(m_parser.get(), m_context.get(), &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE,
                     0);
    if (outSize > 0)
        DecodePacket(out, outSize, m_parser->pts, sink);
    // A parser that has seen the end of its input starts afresh.
    OpenParser();
}

void H264PictureDecoder::Flush()
{
    if (!IsReady())
        return;
    avcodec_flush_buffers(m_context.get());
    // Bytes of a half-collected picture sit in the parser, not in the codec, so both have to be
    // reset.
    OpenParser();
}

int H264PictureDecoder::FrameRate() const
{
    if (!m_context || m_context->framerate.num <= 0 || m_context->framerate.den <= 0)
        return 0;
    // Rounds to the nearest whole rate: 30000/1001 is about 29.97 and gives 30.
    return static_cast<int>(av_q2d(m_context->framerate) + 0.5);
}

void H264PictureDecoder::DecodePacket(const uint8_t* data, int size, int64_t pts, const PictureSink& sink)
{
    // Puts the packet's fields back to their defaults, so nothing from the previous packet goes
    // along with this one.
    av_packet_unref(m_packet.get());
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = size;
    m_packet->pts = pts;
    if (avcodec_send_packet(m_context.get(), m_packet.get()) < 0)
        return;
    ReceivePictures(sink);
}

void H264PictureDecoder::ReceivePictures(const PictureSink& sink)
{
    while (avcodec_receive_frame(m_context.get(), m_frame.get()) == 0) {
        if (ToYv12(*m_frame)) {
            Yv12Picture picture { m_frame->width, m_frame->height, std::nullopt, m_picture };
            if (m_frame->pts != AV_NOPTS_VALUE)
                picture.pts90k = m_frame->pts;
            sink(picture);
        }
        av_frame_unref(m_frame.get());
    }
}

// Planes without padding in the order Y, Cr, Cb; pictures that are not
// already 4:2:0 are converted.
bool H264PictureDecoder::ToYv12(const AVFrame& frame)
{
    const int w = frame.width;
    const int h = frame.height;
    // Each chroma plane has half the width and height, so an odd size would not divide evenly.
    if (w <= 0 || h <= 0 || (w & 1) || (h & 1))
        return false;
    const size_t luma = static_cast<size_t>(w) * h;
    m_picture.resize(luma * 3 / 2);
    // For 704 by 576, luma takes 405504 bytes, Cr starts there and Cb at 506880, for 608256 in
    // all.
    uint8_t* y = m_picture.data();
    uint8_t* cr = y + luma;
    uint8_t* cb = cr + luma / 4;
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        CopyPlane(y, frame.data[0], frame.linesize[0], w, h);
        CopyPlane(cb, frame.data[1], frame.linesize[1], w / 2, h / 2);
        CopyPlane(cr, frame.data[2], frame.linesize[2], w / 2, h / 2);
        return true;
    }
    // The cached context is either given back or freed and replaced.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_POINT,
                                        nullptr, nullptr, nullptr));
    if (!m_scaler)
        return false;
    // The scaler writes Cb before Cr, so the pointers go in that order although Cr comes first in
    // the buffer.
    uint8_t* planes[4] = { y, cb, cr, nullptr };
    int pitches[4] = { w, w / 2, w / 2, 0 };
    // The scaler returns the number of lines written; fewer than the full height counts as failure
    // and the picture is not delivered.
    return sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, h, planes, pitches) == h;
}

} // namespace hikplay
