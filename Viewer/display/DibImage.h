#pragma once

#include "Viewer/display/BitmapInfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QPainter;

struct BitmapFileHeader {
    std::uint16_t type = 0;
    std::uint32_t size = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t bitsOffset = 0;
};

// One device-independent bitmap loaded from a bitmap resource of the program
// or from a ".bmp" file, with the palette of its colour table. Every size the
// bitmap declares is checked against the bytes that are really there; a
// bitmap that does not fit is refused with a message and the object stays
// empty, drawing nothing.
class CDibImage {
public:
    // Shows a loading message to the user; set by the program at start-up.
    using ErrorReporter = void (*)(const std::string& message);
    static void SetErrorReporter(ErrorReporter reporter);

    CDibImage() = default;
    // Loads a bitmap resource of the program (defined with the resources).
    explicit CDibImage(unsigned resourceId);
    // Loads a ".bmp" file; a failure is reported through the error reporter.
    // Paths are Windows paths, resolved through the drive table like every
    // other file ("C:\QarnTech\Bin\Logo\ChLogo.bmp" finds the logo beside the
    // program).
    explicit CDibImage(const std::string& path);
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // BOOL results; on failure Message() tells why and nothing is loaded.
    // The message keeps what fits 80 bytes of the Korean code page with its
    // terminator, cut between characters.
    int LoadFromFile(const std::string& path);
    // A whole ".bmp" file already in memory (no path in the messages).
    int LoadFromFileBytes(std::span<const std::uint8_t> file);
    // A resource starts with the information header; no file header.
    int LoadFromResource(std::span<const std::uint8_t> resource);

    // Writes the picture as a ".bmp" file (atomically) at a Windows path;
    // BOOL result.
    int SaveAs(const std::string& path) const;

    // Draws the picture stretched into (x, y, width, height); a width or
    // height below 1 stands for the picture's own size (drawn by Qt).
    void Draw(int x, int y, int width, int height, QPainter* dc) const;

    bool IsLoaded() const { return !m_data.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int ColourCount() const { return m_colourCount; }
    int IsInfoHeader() const { return m_isInfoHeader; }
    const std::string& Message() const { return m_message; }
    const std::string& Path() const { return m_path; }
    const BitmapFileHeader& FileHeader() const { return m_fileHeader; }
    const std::vector<DibPaletteEntry>& Palette() const { return m_palette; }
    // The loaded data: header, colour table, pixels.
    std::span<const std::uint8_t> Data() const { return m_data; }

    // The picture as a drawer sees it (valid while the image lives and keeps
    // its picture); all zero when nothing is loaded.
    BitmapInfo Info() const;
    // The first pixel byte: after the header and the colour table.
    const std::uint8_t* GetBits() const;
    // Bytes of one stored row (rounded up to whole 32-bit words).
    int RowBytes() const;
    // The picture as 0xAARRGGBB pixels, top row first; empty when nothing is
    // loaded.
    std::vector<std::uint32_t> ToArgb() const;

private:
    enum class Failure { NoFile, NoHeader, NotBitmap, NoMemory, CannotRead };

    int LoadFileBytes(std::span<const std::uint8_t> file);
    int Fail(Failure failure);
    void ReportIfFailed() const;
    // Checks header, colour table and rows against the loaded data and takes
    // size, colour count and palette from it.
    bool AcceptData(std::vector<std::uint8_t> data);
    // AcceptData over a copy of `bytes`; 1 when taken.
    int AcceptCopy(std::span<const std::uint8_t> bytes);
    void Clear();

    std::string m_path;
    std::string m_message;
    BitmapFileHeader m_fileHeader;
    std::vector<std::uint8_t> m_data;
    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bitsPerPixel = 0;
    int m_headerSize = 0;
    int m_colourCount = 0;
    int m_isInfoHeader = 0;
    std::vector<DibPaletteEntry> m_palette;
};
