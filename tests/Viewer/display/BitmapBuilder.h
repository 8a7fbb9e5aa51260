#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::test {

// Builds bitmap files byte by byte, so tests can state exactly what a header
// claims and what really follows it.
struct BitmapBuilder {
    std::uint32_t headerSize = 40;
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t usedColours = 0;
    std::vector<std::uint8_t> colourTable; // entries as they are stored
    std::vector<std::uint8_t> pixels;      // stored rows, bottom first

    // Rows of `value` bytes, each padded to whole 32-bit words.
    BitmapBuilder& FillRows(std::uint8_t value);

    // The header, colour table and pixels, as a bitmap resource holds them.
    std::vector<std::uint8_t> Resource() const;
    // A file: "BM", the declared size (the real size unless given), the
    // resource bytes.
    std::string File(long declaredSize = -1) const;
};

} // namespace qarn::test
