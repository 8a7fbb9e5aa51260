/*
 * Turns bottom-up BGR rows into the complete bytes of a picture file, held in a string for the
 * caller to write. FormatOfPath picks the format, then EncodeBmp lays out the headers and padded
 * rows by hand, while EncodeJpeg leaves the work to TurboJPEG. The encoders do not check the pixel
 * pointer or the dimensions, so the caller must do that first.
 */
#include "Outside/ImageSave/PictureFiles.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace qarn::imagesave {

namespace {

// Writes the lowest byte first whatever the host's byte order: 54 in four bytes becomes 36 00 00
// 00 in hex.
void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::optional<PictureFormat> FormatOfPath(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    // A dot followed by a separator belongs to a folder name, so "C:\a.b\picture" has no
    // extension.
    if (dot == std::string::npos || path.find_first_of("\\/", dot) != std::string::npos)
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return PictureFormat::Bmp;
    if (ext == "jpg" || ext == "jpeg")
        return PictureFormat::Jpeg;
    return std::nullopt;
}

std::string EncodeBmp(const uint8_t* bottomUpBgr, int width, int height)
{
    // Rounds the row up to a multiple of four: width 5 gives 15 bytes of pixels and a stride of
    // 16, so one zero byte is added per row.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image = stride * static_cast<uint32_t>(height);
    std::string out;
    out.reserve(54 + image);
    out += "BM";
    PutLe(out, 54 + image, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4); // positive: bottom-up, as given
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, image, 4);
    PutLe(out, 2835, 4); // 72 dots per inch
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        out.append(reinterpret_cast<const char*>(bottomUpBgr + row * static_cast<size_t>(y)), row);
        out.append(stride - row, '\0');
    }
    return out;
}

std::string EncodeJpeg(const uint8_t* bottomUpBgr, int width, int height, int quality, std::string* error)
{
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle) {
        *error = "The JPEG encoder could not start";
        return {};
    }
    // Starting with a null buffer makes TurboJPEG allocate one of the size it needs, which must go
    // back through tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int q = std::clamp(quality, 1, 100);
    if (tjCompress2(handle.get(), bottomUpBgr, width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_420, q,
                    TJFLAG_BOTTOMUP)
        != 0) {
        *error = std::string("The picture could not be encoded: ") + tjGetErrorStr2(handle.get());
        tjFree(jpeg);
        return {};
    }
    // The bytes are copied out before the encoder's buffer is freed.
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}

} // namespace qarn::imagesave
