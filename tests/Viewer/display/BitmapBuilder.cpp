/*
 * Builds bitmap bytes for tests from the builder's public fields. FillRows sizes the pixel data,
 * Resource writes header, colour table and pixels, and File puts the 14 byte file header in front
 * of that. FillRows uses the current width, height and depth, so these must be set first.
 */
#include "BitmapBuilder.h"

#include <cstdlib>

namespace qarn::test {

namespace {

// Writes the lowest byte first on any host. Negative values keep their two's complement bytes.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

} // namespace

BitmapBuilder& BitmapBuilder::FillRows(std::uint8_t value)
{
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes.
    const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // The height may be negative for top-down rows.
    pixels.assign(static_cast<std::size_t>(rowBytes) * std::abs(height), value);
    return *this;
}

std::vector<std::uint8_t> BitmapBuilder::Resource() const
{
    std::vector<std::uint8_t> out;
    Put<std::uint32_t>(out, headerSize);
    if (headerSize == 12) {
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(width));
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(height));
        Put<std::uint16_t>(out, 1);
        Put<std::uint16_t>(out, bitsPerPixel);
    } else {
        Put<std::int32_t>(out, width);
        Put<std::int32_t>(out, height);
        Put<std::uint16_t>(out, 1);
        Put<std::uint16_t>(out, bitsPerPixel);
        Put<std::uint32_t>(out, compression);
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(pixels.size()));
        Put<std::int32_t>(out, 2835);
        Put<std::int32_t>(out, 2835);
        Put<std::uint32_t>(out, usedColours);
        Put<std::uint32_t>(out, 0);
        // The fields above fill 40 bytes; a longer header is padded with zeros.
        while (out.size() < headerSize)
            out.push_back(0);
    }
    out.insert(out.end(), colourTable.begin(), colourTable.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::string BitmapBuilder::File(long declaredSize) const
{
    const std::vector<std::uint8_t> body = Resource();
    std::vector<std::uint8_t> out = {'B', 'M'};
    // A negative size asks for the true one; others are written as given, even if wrong.
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(declaredSize >= 0 ? declaredSize : 14 + body.size()));
    Put<std::uint32_t>(out, 0);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(14 + headerSize + colourTable.size()));
    out.insert(out.end(), body.begin(), body.end());
    return std::string(out.begin(), out.end());
}

} // namespace qarn::test
