#pragma once
// What leaves the program of the picture in the processed view: its default
// file name, a BMP or JPEG file (each written whole or not at all), the
// device-independent bitmap of the clipboard, and the arithmetic of the
// printed page.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::clarifex {

// A 24-bit picture, rows from the bottom, 3 bytes a pixel, rows unpadded.
struct BgrPicture {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> bottomUp;
};

struct PictureTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// "%4d%02d%02d-%02d%02d%02d.%03d-%02i", with the 1-based channel last.
std::string DefaultPictureName(const PictureTime& time, int channel);

// Bytes of one stored row: 3 a pixel, padded to a multiple of 4.
std::size_t StoredRowLength(int width);
// The 40-byte information header and the padded rows: the clipboard's block.
std::vector<std::uint8_t> DibBytes(const BgrPicture& picture);
// The 14-byte file header before them: a whole ".bmp" file.
std::vector<std::uint8_t> BmpFileBytes(const BgrPicture& picture);

// Writes the BMP file whole, or leaves what stood under the name; false on
// failure. `path` is a host path.
bool SaveBmp(const std::string& path, const BgrPicture& picture);

// Turns the picture into JPEG bytes; empty when it cannot.
using JpegEncoder = std::function<std::vector<std::uint8_t>(const BgrPicture& picture)>;
// libjpeg-turbo at the library's default quality (75).
std::vector<std::uint8_t> EncodeJpeg(const BgrPicture& picture);
// Writes the JPEG file whole; false (and nothing new under the name) when
// the encoder or the write fails.
bool SaveJpeg(const std::string& path, const BgrPicture& picture, const JpegEncoder& encoder = EncodeJpeg);

// "BMP" (in any case) saves a BMP; every other extension a JPEG.
bool IsBmpExtension(std::string_view extension);

// The printed picture: a field picture 720 wide (fewer than 480 lines) is
// enlarged to 720 x 480, every other size prints as it is.
struct PrintedPicture {
    int width = 0;
    int height = 0;
    int left = 0; // on the logical page of 750 x 1000
    int top = 0;
    bool operator==(const PrintedPicture&) const = default;
};
PrintedPicture PrintedPictureOf(int width, int height);
// The picture rows scaled to `height` by the nearest row.
std::vector<std::uint8_t> StretchRows(const BgrPicture& picture, int height);

} // namespace qarn::clarifex
