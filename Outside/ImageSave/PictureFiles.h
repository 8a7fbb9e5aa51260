#pragma once
// The bytes of a 24-bit BMP or a JPEG file from bottom-up blue-green-red
// rows (the image-save object's pixel layout).

#include <cstdint>
#include <optional>
#include <string>

namespace qarn::imagesave {

enum class PictureFormat { Bmp, Jpeg };

// By the path's extension: ".bmp", ".jpg" or ".jpeg" (either case).
std::optional<PictureFormat> FormatOfPath(const std::string& path);

// Whole BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER (bottom-up), rows
// padded to four bytes.
std::string EncodeBmp(const uint8_t* bottomUpBgr, int width, int height);

// Whole JPEG file at `quality` (clamped to 1..100); empty on failure, with
// the reason in `error`.
std::string EncodeJpeg(const uint8_t* bottomUpBgr, int width, int height, int quality, std::string* error);

} // namespace qarn::imagesave
