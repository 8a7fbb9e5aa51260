/*
 * Converts planar pictures to 24-bit pixels in a buffer that each converter owns. Prepare picks
 * the routine and allocates the buffer, and has to succeed before Convert delivers anything.
 * Convert checks the picture against the prepared size, runs the table or the fast routine, and
 * hands out a pointer into the converter's own storage. The routine choice and the chroma tables
 * are shared by all converters, while buffers are not.
 */
#include "Viewer/display/Dither.h"

#include "Viewer/display/FastYuvToBgr.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define QARN_DITHER_X86 1
#endif

namespace {

// Chroma lookup tables of the table routine, indexed by the chroma byte.
struct ChromaTables {
    int redFromCr[256];
    int blueFromCb[256];
    int greenFromCr[256];
    int greenFromCb[256];
};

std::atomic<int> g_fastPath{-1};

// Alignment of the output buffer.
constexpr std::size_t kAlignment = 32;

// Fixed-point coefficients in units of 1/65536 (full range).
constexpr int kRedCr = 91881;    // 1.402
constexpr int kBlueCb = 116130;  // 1.772
constexpr int kGreenCr = 46802;  // 0.71414
constexpr int kGreenCb = 22554;  // 0.34414

// Built once per process, by whichever thread first needs them.
const ChromaTables& Tables()
{
    // call_once makes other threads wait until the tables are filled, so no caller sees them half
    // built.
    static ChromaTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int c = 0; c < 256; ++c) {
            const int d = c - 128;
            // Adding 32768 before the shift rounds to nearest: Cr 255 gives (91881 * 127 + 32768)
            // >> 16 = 178, and Cr 128 gives 0.
            tables.redFromCr[c] = (kRedCr * d + 32768) >> 16;
            tables.blueFromCb[c] = (kBlueCb * d + 32768) >> 16;
            // The green parts stay in 1/65536 units and are shifted only after PlainRow adds them,
            // so green is rounded once. The rounding term sits in the Cb table alone; adding it
            // here too would count it twice.
            tables.greenFromCr[c] = -kGreenCr * d;
            tables.greenFromCb[c] = 32768 - kGreenCb * d;
        }
    });
    return tables;
}

std::uint8_t ClampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void PlainPixel(int y, int red, int green, int blue, std::uint8_t* bgr)
{
    bgr[0] = ClampByte(y + blue);
    bgr[1] = ClampByte(y + green);
    bgr[2] = ClampByte(y + red);
}

void PlainRow(int width, const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out)
{
    const ChromaTables& t = Tables();
    // Two neighbouring pixels share one chroma sample, so the last column of an odd width is not
    // written.
    for (int x = 0; x + 1 < width; x += 2) {
        const int u = cb[x / 2];
        const int v = cr[x / 2];
        const int red = t.redFromCr[v];
        const int green = (t.greenFromCb[u] + t.greenFromCr[v]) >> 16;
        const int blue = t.blueFromCb[u];
        PlainPixel(luma[x], red, green, blue, out + 3 * x);
        PlainPixel(luma[x + 1], red, green, blue, out + 3 * x + 3);
    }
}

// The chroma rows from the bottom of the picture up, each with luma rows
// 2r + 1 and 2r, so the output is stored bottom row first.
void ConvertPlainRows(int width, int height, int chromaStride, const YuvPlanes& planes, std::uint8_t* out)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int r = height / 2 - 1; r >= 0; --r) {
        const std::uint8_t* cb = planes.second + static_cast<std::size_t>(r) * chromaStride;
        const std::uint8_t* cr = planes.third + static_cast<std::size_t>(r) * chromaStride;
        // For height 4 the luma rows are taken in the order 3, 2, 1, 0, with chroma row 1 serving
        // the first two.
        for (int lumaRow = 2 * r + 1; lumaRow >= 2 * r; --lumaRow) {
            PlainRow(width, planes.first + static_cast<std::size_t>(lumaRow) * width, cb, cr, out);
            out += rowBytes;
        }
    }
}

} // namespace

CDither::CDither()
{
    Tables();
    int undecided = -1;
    // Only the undecided value -1 is replaced, so creating another converter does not undo a
    // choice made by an earlier Prepare.
    g_fastPath.compare_exchange_strong(undecided, HasMmx());
}

CDither::~CDither()
{
    FreeBuffer();
}

int CDither::HasMmx()
{
#ifdef QARN_DITHER_X86
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    // Bit 23 of EDX from CPUID leaf 1 reports MMX.
    return static_cast<int>((edx >> 23) & 1u);
#else
    return 0;
#endif
}

int CDither::FastPathFlag()
{
    return g_fastPath.load();
}

int CDither::Prepare(int width, int height, int type, int noFastPath)
{
    // Checked before anything is touched, so a wrong type keeps the old buffer and routine choice.
    if (type < 1 || type > 3)
        return 0;
    m_type = type;
    // Stored before the size check and the allocation, so the shared choice changes even when this
    // call then returns 0.
    g_fastPath.store(type == 1 && noFastPath == 0 ? HasMmx() : 0);
    // Ends the life of any address an earlier Convert handed out, and leaves the converter
    // unprepared if a later step fails.
    FreeBuffer();
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
    // Zero-filled, with room to align the output to 32 bytes and 16 bytes
    // more past the picture.
    try {
        m_storage.assign(bytes + kAlignment + 16, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
    // An address 8 past a 32-byte boundary moves up 24; the outer remainder turns 32 into 0 when
    // it is already aligned.
    m_output = m_storage.data() + (kAlignment - address % kAlignment) % kAlignment;
    m_preparedBytes = bytes;
    m_notPrepared = 0;
    return 1;
}

void CDither::FreeBuffer()
{
    // Assigning a fresh vector gives the memory back, which clear() would not do.
    m_storage = std::vector<std::uint8_t>();
    m_output = nullptr;
    m_preparedBytes = 0;
    m_notPrepared = 1;
}

void CDither::Convert(int width, int height, int chromaStride, const YuvPlanes* planes, void** outBits)
{
    // Read once, so the stride check below and the routine that runs agree even if another
    // converter's Prepare changes the flag meanwhile.
    const bool fastPath = g_fastPath.load() != 0;
    // The stride matters only to the fast routine, as the table routine takes width / 2 instead.
    // Smaller pictures than the prepared size are accepted and fill the start of the buffer.
    const bool fits = !m_notPrepared && planes && planes->first && planes->second && planes->third && width > 0 &&
                      height > 0 && (!fastPath || chromaStride >= width / 2) &&
                      static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height) <= m_preparedBytes;
    if (!fits) {
        *outBits = nullptr;
        return;
    }
    if (fastPath)
        ConvertMmx(width, height, chromaStride, *planes, m_output);
    else
        ConvertPlain(width, height, *planes, m_output);
    *outBits = m_output;
}

void CDither::ConvertPlain(int width, int height, const YuvPlanes& planes, std::uint8_t* out)
{
    // Chroma rows are read as packed, width / 2 bytes apart, whatever stride Convert was given.
    ConvertPlainRows(width, height, width / 2, planes, out);
}

void CDither::ConvertMmx(int width, int height, int chromaStride, const YuvPlanes& planes, std::uint8_t* out)
{
    qarn::display::ConvertFast(qarn::display::BestFastKernel(), width, height, chromaStride, planes, out);
}
