#pragma once

#include <cstdint>

#include "Codecs/NorvatCodec/NorvatCodec.h"

// Encodes a packed RGB24 picture as a baseline JPEG at a 0-100 quality into
// out.buffer, whose capacity is out.length. 0 with out.length set to the
// bytes written, or 1 when encoding fails or the stream does not fit.
int32_t EncodeJpegImage(uint32_t quality, const VideoFrameDesc& rgb, EncodedOutput& out);
