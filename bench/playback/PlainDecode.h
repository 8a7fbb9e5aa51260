#pragma once

// A plain libavcodec loop, the yardstick of the decoding benches: one
// decoder context on the calling thread, single-threaded and low-delay, one
// packet a frame; the pictures that come out.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Hands each picture that comes out to `use`.
inline void DecodeEachWithLibavcodec(const std::vector<std::vector<uint8_t>>& frames, AVCodecID codec,
                                     const std::function<void(const AVFrame&)>& use)
{
    const AVCodec* decoder = avcodec_find_decoder(codec);
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(context, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (const std::vector<uint8_t>& data : frames) {
        av_new_packet(packet, static_cast<int>(data.size()));
        std::memcpy(packet->data, data.data(), data.size());
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) == 0)
            use(*frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

inline int DecodeWithLibavcodec(const std::vector<std::vector<uint8_t>>& frames, AVCodecID codec)
{
    int pictures = 0;
    DecodeEachWithLibavcodec(frames, codec, [&pictures](const AVFrame&) { ++pictures; });
    return pictures;
}
