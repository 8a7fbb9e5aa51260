/*
 * Turns an unpadded bottom-up picture into padded bitmap bytes, JPEG bytes or rows stretched for
 * the printer. DibBytes and BmpFileBytes share AppendDib, so the clipboard and the file carry the
 * same header and rows. The builders answer a picture that fails Whole with an empty vector, and
 * WriteWhole takes empty bytes as failure, which is how an error reaches SaveBmp and SaveJpeg.
 */
#include "Clarifex/ui/core/PictureOutput.h"

#include "Platform/AtomicFile.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qarn::clarifex {

namespace {

// Low byte first, as the bitmap format requires on any host: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Guards the row copies below: the span must hold width x height x 3 bytes, without padding. Extra
// bytes are accepted and ignored.
bool Whole(const BgrPicture& picture)
{
    return picture.width > 0 && picture.height > 0 &&
           picture.bottomUp.size() >= static_cast<std::size_t>(picture.width) * picture.height * 3;
}

std::uint32_t ImageSize(const BgrPicture& picture)
{
    return static_cast<std::uint32_t>(StoredRowLength(picture.width) * static_cast<std::size_t>(picture.height));
}

void AppendDib(std::vector<std::uint8_t>& out, const BgrPicture& picture)
{
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    // A positive height declares the rows bottom-up, which is the order they already have, so they
    // are copied without flipping.
    Put32(out, static_cast<std::uint32_t>(picture.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, ImageSize(picture));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    const std::size_t stored = StoredRowLength(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const auto line = picture.bottomUp.subspan(static_cast<std::size_t>(y) * row, row);
        out.insert(out.end(), line.begin(), line.end());
        out.insert(out.end(), stored - row, 0);
    }
}

} // namespace

std::string DefaultPictureName(const PictureTime& t, int channel)
{
    char name[64];
    std::snprintf(name, sizeof name, "%4d%02d%02d-%02d%02d%02d.%03d-%02i", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond, channel);
    return name;
}

std::size_t StoredRowLength(int width)
{
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 gives 15 bytes,
    // stored as 16, while width 4 stays at 12.
    return (static_cast<std::size_t>(std::max(width, 0)) * 3 + 3) & ~std::size_t{3};
}

std::vector<std::uint8_t> DibBytes(const BgrPicture& picture)
{
    std::vector<std::uint8_t> out;
    if (!Whole(picture))
        return out;
    out.reserve(kInfoHeaderSize + ImageSize(picture));
    AppendDib(out, picture);
    return out;
}

std::vector<std::uint8_t> BmpFileBytes(const BgrPicture& picture)
{
    std::vector<std::uint8_t> out;
    if (!Whole(picture))
        return out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + ImageSize(picture));
    out.push_back('B');
    out.push_back('M');
    // The total counts padded rows: a 2 x 2 picture has two rows of 8 bytes, so 14 + 40 + 16 = 70.
    // The pixel offset written below is 54.
    Put32(out, kFileHeaderSize + kInfoHeaderSize + ImageSize(picture));
    Put32(out, 0);
    Put32(out, kFileHeaderSize + kInfoHeaderSize);
    AppendDib(out, picture);
    return out;
}

namespace {

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Returning before the write leaves a file already under this name untouched when encoding
    // failed.
    if (bytes.empty())
        return false;
    return platform::WriteFileAtomically(path,
                                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

bool SaveBmp(const std::string& path, const BgrPicture& picture)
{
    return WriteWhole(path, BmpFileBytes(picture));
}

std::vector<std::uint8_t> EncodeJpeg(const BgrPicture& picture)
{
    if (!Whole(picture))
        return {};
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), &tjDestroy);
    if (!handle)
        return {};
    // A null pointer makes the library allocate the output buffer, so it has to be copied out and
    // then released with tjFree, on failure too.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The library's own default quality, as the encoder's defaults asked for.
    constexpr int kDefaultQuality = 75;
    // The pitch is the unpadded row length, and the bottom-up flag keeps the JPEG from coming out
    // upside down.
    const int result = tjCompress2(handle.get(), picture.bottomUp.data(), picture.width, picture.width * 3,
                                   picture.height, TJPF_BGR, &jpeg, &size, TJSAMP_420, kDefaultQuality,
                                   TJFLAG_BOTTOMUP);
    std::vector<std::uint8_t> out;
    if (result == 0 && jpeg && size > 0)
        out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

bool SaveJpeg(const std::string& path, const BgrPicture& picture, const JpegEncoder& encoder)
{
    return WriteWhole(path, encoder(picture));
}

bool IsBmpExtension(std::string_view extension)
{
    std::string upper(extension);
    // The cast matters because toupper is undefined for negative char values. No dot is stripped,
    // so ".bmp" would not match.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "BMP";
}

PrintedPicture PrintedPictureOf(int width, int height)
{
    PrintedPicture printed{width, height, 0, 0};
    if (width == 720 && height < 480)
        printed.height = 480;
    // Centres the picture on 375, half the page width. A 720 x 240 field becomes 720 x 480 with
    // left 375 - 360 = 15 and top 510 - 360 = 150.
    printed.left = 375 - printed.width / 2;
    printed.top = 510 - printed.height * 3 / 4;
    return printed;
}

std::vector<std::uint8_t> StretchRows(const BgrPicture& picture, int height)
{
    std::vector<std::uint8_t> out;
    if (!Whole(picture) || height <= 0)
        return out;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    out.resize(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Integer division rounds down, so the source row stays below the picture's height. Going
        // from 240 to 480 rows repeats each one: 0, 0, 1, 1, up to 239, 239.
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.height) /
                                 static_cast<std::size_t>(height);
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row, picture.bottomUp.data() + from * row, row);
    }
    return out;
}

} // namespace qarn::clarifex
