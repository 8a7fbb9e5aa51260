#pragma once
// The image-save object: the in-process server "ImageSave.dll"
// (libImageSave.so) that the viewer's still export and the motion-search
// program save pictures through.
//
// Create it by CLSID_ImageSave with interface IImageSave (through
// CreateComObject or the activator; the class is in Classes.reg). Then:
//
//   Save(path, pixels, width, height, quality, text)
//     path     Windows-form path, resolved through the drive table; the
//              extension chooses the format: ".bmp" (24-bit BMP) or ".jpg" /
//              ".jpeg" (JPEG at `quality`, 1..100), either case.
//     pixels   width * height * 3 bytes, blue-green-red, rows packed without
//              padding and BOTTOM ROW FIRST (the order of a bottom-up DIB):
//              the first row in memory is the lowest row of the picture.
//     text     unused; pass null.
//     0 when the whole file is in place. The file is written atomically
//     (temporary file renamed over the target), so a failure never leaves a
//     partial picture. Any other result is a failure; GetLastError says why.
//
//   GetLastError(&text)
//     A new BSTR with the text of the last failure (empty when none); free
//     it with FreeBstr.
//
// The first method after IUnknown's three is not used by our programs and
// answers E_NOTIMPL.
//
// The object also answers IImageSaveWriting: SetDurable(0) leaves out the
// writes to disk that make each saved file durable on its own (the file is
// still renamed into place only when whole). For a caller that saves many
// scratch files and makes them durable together before they take their
// final names, as the still export's staging does. Durable is the default.

#include "Platform/Com/ComTypes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace qarn::imagesave {

using namespace qarn::com;

inline constexpr Guid CLSID_ImageSave{0x3A5DFE62, 0x61C7, 0x11D3, {0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}};

// A minimal BSTR: UTF-16 characters, NUL-terminated, with their byte length
// in the four bytes before the first one. Allocated and freed with the C
// heap, so that the server and its callers agree whichever library frees it.
using BSTR = char16_t*;

inline BSTR AllocBstr(std::string_view utf8Ascii)
{
    // The texts are ASCII (file paths are passed through as bytes).
    const size_t n = utf8Ascii.size();
    auto* block = static_cast<uint8_t*>(std::malloc(4 + (n + 1) * sizeof(char16_t))); // C edge
    if (!block)
        return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(n * sizeof(char16_t));
    std::memcpy(block, &bytes, 4);
    auto* text = reinterpret_cast<char16_t*>(block + 4);
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<unsigned char>(utf8Ascii[i]);
    text[n] = 0;
    return text;
}

inline void FreeBstr(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<uint8_t*>(text) - 4); // C edge
}

// The text of a BSTR (characters above 0xFF become '?').
inline std::string BstrText(const BSTR text)
{
    std::string out;
    if (!text)
        return out;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const uint8_t*>(text) - 4, 4);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        out.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '?');
    return out;
}

class IImageSave : public IUnknown {
public:
    static constexpr Guid kIid{0x3A5DFE61, 0x61C7, 0x11D3, {0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}};

    virtual HRESULT Reserved() = 0; // slot 3
    virtual HRESULT Save(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                         const char* text) = 0; // slot 4
    virtual HRESULT GetLastError(BSTR* text) = 0; // slot 5

protected:
    ~IImageSave() = default;
};

class IImageSaveWriting : public IUnknown {
public:
    static constexpr Guid kIid{0x7C1E94B2, 0x3D58, 0x4A0F, {0x9E, 0x61, 0x25, 0xB7, 0x0C, 0xD4, 0x83, 0x1A}};

    virtual HRESULT SetDurable(int32_t durable) = 0; // slot 3

protected:
    ~IImageSaveWriting() = default;
};

} // namespace qarn::imagesave
