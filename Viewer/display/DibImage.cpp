/*
 * Loads uncompressed bitmaps from a path, file bytes or a resource and keeps each as one block of
 * header, colour table and pixel rows. File input loses its 14-byte file header in LoadFileBytes,
 * a resource has none, and both meet in AcceptCopy and AcceptData. AcceptData checks the sizes
 * before it replaces the picture, and GetBits, ToArgb and SaveAs rely on those checks. Failures
 * after loading starts go through Fail, which empties the picture and sets the message; the path
 * constructor also passes it to the reporter.
 */
#include "Viewer/display/DibImage.h"

#include "Platform/AtomicFile.h"
#include "Platform/ByteReader.h"
#include "Platform/Text.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

namespace {

// Shared by all CDibImage objects, so it must be set before an image is constructed from a path
// for a failure to be reported. When null, the message just stays in the object.
CDibImage::ErrorReporter g_reporter = nullptr;

// The low byte 66 is "B" and comes first in the file, then 77, "M".
constexpr std::uint16_t kBitmapType = 19778; // "BM"
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;
// Keeps the row arithmetic within int: 32767 pixels of 32 bits are 1048544 bits.
constexpr std::int64_t kLargestSide = 32767;
// No bitmap the program shows comes near this; a larger file is not read.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{1} << 28;

struct DibLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerPixel = 0;
    bool info = false;
    int colours = 0;
};

bool IsSupportedDepth(int bits, bool info)
{
    switch (bits) {
    case 1: case 4: case 8: case 24: return true;
    // These depths are accepted with the information header alone, not with the 12-byte core
    // header.
    case 16: case 32: return info;
    default: return false;
    }
}

// Reads the information or core header after its size field; std::nullopt
// for any other header, a compressed bitmap, sizes out of range or a header
// cut short.
std::optional<DibLayout> ReadLayout(qarn::ByteReader& reader, std::uint32_t headerSize)
{
    DibLayout layout;
    std::uint32_t usedColours = 0;
    // Longer headers are accepted too, but just their first 40 bytes are interpreted; AcceptData
    // skips the rest by headerSize.
    if (headerSize >= kInfoHeaderSize) {
        layout.width = reader.I32();
        layout.height = reader.I32();
        reader.Skip(2); // planes
        layout.bitsPerPixel = reader.U16();
        const std::uint32_t compression = reader.U32();
        reader.Skip(12); // image size, resolution
        usedColours = reader.U32();
        layout.info = true;
        if (!reader.Ok() || compression != 0)
            return std::nullopt;
    } else if (headerSize == kCoreHeaderSize) {
        // Core sizes are unsigned, so such a bitmap is never marked top-down.
        layout.width = reader.U16();
        layout.height = reader.U16();
        reader.Skip(2); // planes
        layout.bitsPerPixel = reader.U16();
        if (!reader.Ok())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Negated in 64 bits, because -2147483648 has no positive counterpart in 32.
    const std::int64_t rows = layout.height < 0 ? -layout.height : layout.height;
    if (layout.width < 1 || layout.width > kLargestSide || rows < 1 || rows > kLargestSide ||
        !IsSupportedDepth(layout.bitsPerPixel, layout.info) || usedColours > 256)
        return std::nullopt;
    // A stated count is used at any depth, since even a 24-bit picture may carry a table that lies
    // before its pixels. A count of 0 means a full table up to 8 bits, so 16 entries for 4 bits,
    // and none above that.
    if (usedColours != 0)
        layout.colours = static_cast<int>(usedColours);
    else if (layout.bitsPerPixel <= 8)
        layout.colours = 1 << layout.bitsPerPixel;
    return layout;
}

// The loading message has room for 80 bytes of the Korean code page, its
// terminator included.
constexpr std::size_t kMessageBytes = 80;
constexpr unsigned kMessageCodePage = 949;

// Bytes of the UTF-8 character that starts at `at`: its lead byte and the
// continuation bytes after it.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    // At least one byte is always counted, so the loop in CutToMessageSize moves on even at a
    // stray continuation byte.
    std::size_t end = at + 1;
    while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// The longest start of `text` whose characters fit the message in its code
// page; a character that does not fit whole is left out.
std::string CutToMessageSize(const std::string& text)
{
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = CharacterLength(text, end);
        const std::size_t width =
            qarn::platform::text::FromUtf8(std::string_view(text).substr(end, length), kMessageCodePage).size();
        // One byte is kept for the terminator. With characters of two bytes each, 39 take 78 bytes
        // and fit, while a 40th would make 80 and is dropped whole.
        if (used + width > kMessageBytes - 1)
            break;
        used += width;
        end += length;
    }
    return text.substr(0, end);
}

std::string Format(const char* pattern, const std::string& path)
{
    // The first call only measures. The buffer has one byte more for the terminator that the
    // second call writes, and pop_back removes it again; a negative length from a failed call is
    // treated as 0.
    const int length = std::snprintf(nullptr, 0, pattern, path.c_str());
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, path.c_str());
    text.pop_back();
    return CutToMessageSize(text);
}

std::uint32_t Argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

std::uint8_t FiveBitsToByte(unsigned value)
{
    // Repeating the top bits at the bottom spreads the range fully: 31 becomes 255, where a plain
    // shift would end at 248, and 16 becomes 132.
    return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}

} // namespace

void CDibImage::SetErrorReporter(ErrorReporter reporter)
{
    g_reporter = reporter;
}

CDibImage::CDibImage(const std::string& path)
{
    LoadFromFile(path);
    ReportIfFailed();
}

void CDibImage::ReportIfFailed() const
{
    if (!IsLoaded() && g_reporter)
        g_reporter(m_message);
}

int CDibImage::Fail(Failure failure)
{
    // Indexed by the Failure value, so the order here must match the order of its enumerators.
    // Each text needs exactly one %s for the path.
    static constexpr const char* kMessages[] = {
        "%s 화일이 없습니다",
        "%s BMPHEADER 를 읽을수 없습니다!",
        "%s BMP 화일이 아닙니다.",
        "%s 메모리가 부족합니다.",
        "%s 화일을 읽을수 없습니다.",
    };
    // Clear leaves m_path and m_message alone, so the path is still there for the message. The 0
    // returned lets callers write "return Fail(...)"; in AcceptData it becomes false.
    Clear();
    m_message = Format(kMessages[static_cast<int>(failure)], m_path);
    return 0;
}

void CDibImage::Clear()
{
    m_data.clear();
    m_palette.clear();
    m_width = m_height = m_bitsPerPixel = m_headerSize = m_colourCount = m_isInfoHeader = 0;
    m_topDown = false;
}

int CDibImage::LoadFromFile(const std::string& path)
{
    // Set before anything can fail, because Fail puts it in the message.
    m_path = path;
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(path);
    std::error_code ec;
    if (!host || !std::filesystem::is_regular_file(*host, ec))
        return Fail(Failure::NoFile);
    std::ifstream file(*host, std::ios::binary);
    const auto size = std::filesystem::file_size(*host, ec);
    if (!file || ec)
        return Fail(Failure::NoFile);
    // Tested before the buffer is allocated, so an oversized file costs no memory; it is reported
    // as a lack of memory.
    if (size > kLargestFile)
        return Fail(Failure::NoMemory);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A read that delivers fewer bytes than asked fails, which catches a file that shrank after
    // its size was taken.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(Failure::CannotRead);
    return LoadFileBytes(bytes);
}

int CDibImage::LoadFromFileBytes(std::span<const std::uint8_t> file)
{
    // Emptied so that a failure message does not name a file from an earlier load.
    m_path.clear();
    return LoadFileBytes(file);
}

int CDibImage::LoadFileBytes(std::span<const std::uint8_t> file)
{
    qarn::ByteReader reader(file);
    BitmapFileHeader header;
    // The fields are read one at a time in file order, 2 + 4 + 2 + 2 + 4 = 14 bytes, which keeps
    // struct padding out of the matter.
    header.type = reader.U16();
    header.size = reader.U32();
    header.reserved1 = reader.U16();
    header.reserved2 = reader.U16();
    header.bitsOffset = reader.U32();
    if (!reader.Ok())
        return Fail(Failure::NoHeader);
    m_fileHeader = header;
    if (m_fileHeader.type != kBitmapType)
        return Fail(Failure::NotBitmap);
    // The declared size must cover the file header and name no more bytes
    // than the file really holds.
    if (m_fileHeader.size < kFileHeaderSize + kCoreHeaderSize || m_fileHeader.size > file.size())
        return Fail(Failure::CannotRead);
    // Bytes past the declared size are left out of the copy.
    return AcceptCopy(file.subspan(kFileHeaderSize, m_fileHeader.size - kFileHeaderSize));
}

int CDibImage::LoadFromResource(std::span<const std::uint8_t> resource)
{
    m_path.clear();
    m_fileHeader = {};
    return AcceptCopy(resource);
}

int CDibImage::AcceptCopy(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> data;
    try {
        data.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return Fail(Failure::NoMemory);
    }
    return AcceptData(std::move(data)) ? 1 : 0;
}

bool CDibImage::AcceptData(std::vector<std::uint8_t> data)
{
    qarn::ByteReader reader(data);
    const std::uint32_t headerSize = reader.U32();
    // The header must lie inside the data, or the subspan taken for the colour table below would
    // start past its end.
    if (!reader.Ok() || headerSize > data.size())
        return Fail(Failure::CannotRead);
    const auto layout = ReadLayout(reader, headerSize);
    if (!layout)
        return Fail(Failure::CannotRead);

    const std::size_t entrySize = layout->info ? 4 : 3;
    // The pixel rows are taken to follow the colour table directly, and GetBits repeats this sum.
    // With a 40-byte header and 256 colours they start at 1064.
    const std::size_t bitsOffset = headerSize + static_cast<std::size_t>(layout->colours) * entrySize;
    const std::int64_t rows = layout->height < 0 ? -layout->height : layout->height;
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 gives 12 bytes, 3 of them padding.
    const std::int64_t rowBytes = (layout->width * layout->bitsPerPixel + 31) / 32 * 4;
    // The offset is compared first because the unsigned subtraction would wrap if it were larger
    // than the data.
    if (bitsOffset > data.size() || static_cast<std::int64_t>(data.size() - bitsOffset) < rows * rowBytes)
        return Fail(Failure::CannotRead);

    std::vector<DibPaletteEntry> palette;
    qarn::ByteReader table(std::span<const std::uint8_t>(data).subspan(headerSize));
    for (int i = 0; i < layout->colours; ++i) {
        const std::span<const std::uint8_t> entry = table.Span(entrySize);
        if (!table.Ok())
            return Fail(Failure::CannotRead);
        // Entries are stored blue, green, red; the fourth byte of an information header's entry is
        // ignored.
        palette.push_back({entry[2], entry[1], entry[0]});
    }

    // The picture is replaced from here on, after the last check that can fail, so size, palette
    // and data always belong together.
    m_data = std::move(data);
    m_palette = std::move(palette);
    m_headerSize = static_cast<int>(headerSize);
    m_width = static_cast<int>(layout->width);
    m_height = static_cast<int>(rows);
    m_topDown = layout->height < 0;
    m_bitsPerPixel = layout->bitsPerPixel;
    m_colourCount = layout->colours;
    m_isInfoHeader = layout->info ? 1 : 0;
    m_message.clear();
    return true;
}

BitmapInfo CDibImage::Info() const
{
    if (!IsLoaded())
        return {0, 0, 0, {}};
    // The palette is a view into this object, so the result must not be used after the next load
    // or after the image is destroyed. The sign of the height again tells the row order.
    return {m_width, m_topDown ? -m_height : m_height, m_bitsPerPixel, m_palette};
}

const std::uint8_t* CDibImage::GetBits() const
{
    if (!IsLoaded())
        return nullptr;
    return m_data.data() + m_headerSize + static_cast<std::size_t>(m_colourCount) * (m_isInfoHeader ? 4 : 3);
}

int CDibImage::RowBytes() const
{
    return (m_width * m_bitsPerPixel + 31) / 32 * 4;
}

std::vector<std::uint32_t> CDibImage::ToArgb() const
{
    std::vector<std::uint32_t> pixels;
    if (!IsLoaded())
        return pixels;
    pixels.reserve(static_cast<std::size_t>(m_width) * m_height);
    const std::uint8_t* bits = GetBits();
    const auto fromPalette = [this](unsigned index) {
        // A table may be shorter than the depth allows: with 16 colours at 8 bits, index 200 gives
        // black instead of reading past the end.
        if (index >= m_palette.size())
            return Argb(0, 0, 0);
        const DibPaletteEntry& e = m_palette[index];
        return Argb(e.red, e.green, e.blue);
    };
    for (int y = 0; y < m_height; ++y) {
        // The output starts with the top row. In a bottom-up picture of 10 rows, y = 0 reads
        // stored row 9.
        const int stored = m_topDown ? y : m_height - 1 - y;
        const std::uint8_t* row = bits + static_cast<std::size_t>(stored) * RowBytes();
        for (int x = 0; x < m_width; ++x) {
            switch (m_bitsPerPixel) {
            // The leftmost pixel sits in the highest bit, and likewise in the high half of the
            // byte at 4 bits.
            case 1: pixels.push_back(fromPalette((row[x / 8] >> (7 - x % 8)) & 1u)); break;
            case 4: pixels.push_back(fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu)); break;
            case 8: pixels.push_back(fromPalette(row[x])); break;
            case 16: {
                // Low byte first, five bits a channel with red on top; the highest bit is ignored.
                const unsigned value = row[2 * x] | (row[2 * x + 1] << 8);
                pixels.push_back(Argb(FiveBitsToByte((value >> 10) & 31u), FiveBitsToByte((value >> 5) & 31u),
                                      FiveBitsToByte(value & 31u)));
                break;
            }
            case 24: pixels.push_back(Argb(row[3 * x + 2], row[3 * x + 1], row[3 * x])); break;
            // Loading admits no other depth than 32 here. The fourth byte is skipped and the pixel
            // made opaque.
            default: pixels.push_back(Argb(row[4 * x + 2], row[4 * x + 1], row[4 * x])); break;
            }
        }
    }
    return pixels;
}

int CDibImage::SaveAs(const std::string& path) const
{
    if (!IsLoaded())
        return 0;
    const std::size_t bitsOffset = GetBits() - m_data.data();
    std::string bytes;
    // Writes the low byte first whatever the machine's own byte order.
    const auto put = [&bytes](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(kBitmapType, 2);
    // The file header is built anew from the block in memory, not from m_fileHeader, so a picture
    // loaded from a resource can be saved as well. The 4 zero bytes fill both reserved fields.
    put(kFileHeaderSize + m_data.size(), 4);
    put(0, 4);
    put(kFileHeaderSize + bitsOffset, 4);
    bytes.append(reinterpret_cast<const char*>(m_data.data()), m_data.size());
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(path, qarn::platform::Access::Write);
    return host && qarn::platform::WriteFileAtomically(*host, bytes) ? 1 : 0;
}
