#pragma once

#include <cstdint>

// Rate settings derived from the encoder's single quality value (0 to 100).

// Fixed MPEG-4 quantiser: 19 for quality 0 to 9 down to 3 for quality 100.
int32_t Mpeg4Quantiser(uint32_t quality);

// H.264 bit rate for the quality and picture size, interpolated between a
// floor and a ceiling that grow with the picture.
uint32_t H264BitRate(uint32_t quality, int32_t width, int32_t height);
