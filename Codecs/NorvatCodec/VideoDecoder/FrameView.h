#pragma once

#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"

struct AVFrame;

// The planes of a decoded picture, sides rounded down to even.
PictureView ViewOfDecodedFrame(const AVFrame& frame);
