#pragma once

#include <cstddef>
#include <cstdint>

// Picture size read from a stream header; 0 × 0 when none was found.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Each parser reads at most `length` bytes of `chunk` and only as far as the
// picture size.
PictureSize ParseMpeg4VolSize(const uint8_t* chunk, size_t length);
PictureSize ParseJpegSof0Size(const uint8_t* chunk, size_t length);
PictureSize ParseH263PictureSize(const uint8_t* chunk, size_t length);
// The size of the last sequence parameter set in the chunk.
PictureSize ParseH264Size(const uint8_t* chunk, size_t length);
