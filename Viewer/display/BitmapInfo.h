#pragma once

#include <cstdint>
#include <span>

// One entry of a picture's colour table.
struct DibPaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const DibPaletteEntry&) const = default;
};

// What a drawer needs to know of a picture's bits: its size, depth and, for
// 1, 4 and 8 bits a pixel, its colour table (pixel values past its end are
// black). A positive height stores the bottom row first, a negative one the
// top row. Rows are padded to whole 32-bit words.
struct BitmapInfo {
    int width = 0;
    int height = 0;
    int bitCount = 24;
    std::span<const DibPaletteEntry> palette = {};

    int RowBytes() const { return (width * bitCount + 31) / 32 * 4; }
};
