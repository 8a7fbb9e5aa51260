#pragma once

#include <cstdint>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/CodecResult.h"

// Largest picture side the library accepts from a stream header.
constexpr int32_t kMaxPictureSide = 8192;

// Reads the picture size of a session kind's stream from its first frame:
// kind 0 MPEG-4 VOL, 1 JPEG SOF0, 2 and 3 H.263 picture header, 4 H.264 SPS.
// Width and height are 0 when no size is found or a side is above
// kMaxPictureSide. Returns CODEC_FAILED for a NULL chunk and
// CODEC_E_NOTIMPL for another kind, else CODEC_OK.
CodecResult ProbeStreamSize(int32_t kind, const uint8_t* chunk, int32_t length, uint16_t& width, uint16_t& height);
