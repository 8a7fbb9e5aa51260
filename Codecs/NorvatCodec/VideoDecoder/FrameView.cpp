/*
 * Wraps a decoded frame's planes without copying them, so the view lasts only while the frame's
 * buffers do.
 */
#include "Codecs/NorvatCodec/VideoDecoder/FrameView.h"

extern "C" {
#include <libavutil/frame.h>
}

PictureView ViewOfDecodedFrame(const AVFrame& frame)
{
    PictureView view;
    view.format = static_cast<AVPixelFormat>(frame.format);
    // Clearing the low bit turns 721 into 720.
    view.width = frame.width & ~1;
    view.height = frame.height & ~1;
    for (int plane = 0; plane < 4; ++plane) {
        view.data[plane] = frame.data[plane];
        view.linesize[plane] = frame.linesize[plane];
    }
    return view;
}
