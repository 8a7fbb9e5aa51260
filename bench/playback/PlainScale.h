#pragma once

// The yardstick of the window benches: each channel's frames decoded by the
// plain libavcodec loop and every picture scaled by libswscale to BGR24 of
// the window's picture size, the channels one after the other.

#include "bench/playback/PlainDecode.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdint>
#include <vector>

// The number of pictures decoded and scaled.
inline size_t DecodeAndScaleWithLibavcodec(const std::vector<std::vector<std::vector<uint8_t>>>& channels,
                                           AVCodecID codec, int width, int height)
{
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    uint8_t* const planes[] = {bgr.data()};
    const int strides[] = {width * 3};
    size_t pictures = 0;
    for (const auto& frames : channels) {
        SwsContext* scaler = nullptr;
        DecodeEachWithLibavcodec(frames, codec, [&](const AVFrame& picture) {
            scaler = sws_getCachedContext(scaler, picture.width, picture.height,
                static_cast<AVPixelFormat>(picture.format), width, height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr,
                nullptr, nullptr);
            sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, planes, strides);
            ++pictures;
        });
        sws_freeContext(scaler);
    }
    return pictures;
}
