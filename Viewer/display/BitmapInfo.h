#pragma once

#include <cstdint>

// What a drawer needs to know of a picture's bits: its size and depth. A
// positive height stores the bottom row first, a negative one the top row.
// Rows are padded to whole 32-bit words.
struct BitmapInfo {
    int width = 0;
    int height = 0;
    int bitCount = 24;

    int RowBytes() const { return (width * bitCount + 31) / 32 * 4; }
};
