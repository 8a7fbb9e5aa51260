#include "Viewer/display/Dither.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>
#define QARN_DITHER_SSE2 1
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

// Fixed-point coefficients in units of 1/65536 (full range).
constexpr int kRedCr = 91881;    // 1.402
constexpr int kBlueCb = 116130;  // 1.772
constexpr int kGreenCr = 46802;  // 0.71414
constexpr int kGreenCb = 22554;  // 0.34414

// Built once per process, by whichever thread first needs them.
const ChromaTables& Tables()
{
    static ChromaTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int c = 0; c < 256; ++c) {
            const int d = c - 128;
            tables.redFromCr[c] = (kRedCr * d + 32768) >> 16;
            tables.blueFromCb[c] = (kBlueCb * d + 32768) >> 16;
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

// Video-range coefficients of the fast routine, applied to values scaled by 8
// and kept as the upper half of a 16 x 16 bit product.
constexpr int kLumaScale = 9576;
constexpr int kRedV = 13123;
constexpr int kBlueU = 16591;
constexpr int kGreenU = -3218;
constexpr int kGreenV = -6686;

int MulHigh(int a, int b)
{
    return (a * b) >> 16;
}

int AddSaturated16(int a, int b)
{
    return std::clamp(a + b, -32768, 32767);
}

// One pixel of the fast routine, computed exactly as the packed version does.
void FastPixel(int y, int u, int v, std::uint8_t* bgr)
{
    const int luma = MulHigh(std::max(y - 16, 0) * 8, kLumaScale);
    const int cu = (u - 128) * 8;
    const int cv = (v - 128) * 8;
    const int green = MulHigh(cu, kGreenU) + MulHigh(cv, kGreenV);
    bgr[0] = ClampByte(AddSaturated16(luma, MulHigh(cu, kBlueU)));
    bgr[1] = ClampByte(AddSaturated16(luma, green));
    bgr[2] = ClampByte(AddSaturated16(luma, MulHigh(cv, kRedV)));
}

#ifdef QARN_DITHER_SSE2
// Blue, green and red of eight pixels of the fast routine (eight luma bytes,
// four Cb and four Cr) as saturated 16-bit values.
struct EightColours {
    __m128i blue, green, red;
};

inline EightColours FastColours(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma));
    y = _mm_subs_epu8(y, _mm_set1_epi8(16));
    y = _mm_slli_epi16(_mm_unpacklo_epi8(y, zero), 3);
    y = _mm_mulhi_epi16(y, _mm_set1_epi16(kLumaScale));

    std::int32_t cbBytes;
    std::int32_t crBytes;
    std::memcpy(&cbBytes, cb, 4);
    std::memcpy(&crBytes, cr, 4);
    const __m128i bias = _mm_set1_epi16(128);
    __m128i u = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cbBytes), zero);
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(crBytes), zero);
    u = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi16(u, u), bias), 3);
    v = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi16(v, v), bias), 3);

    const __m128i red = _mm_mulhi_epi16(v, _mm_set1_epi16(kRedV));
    const __m128i blue = _mm_mulhi_epi16(u, _mm_set1_epi16(kBlueU));
    const __m128i green = _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(static_cast<short>(kGreenU))),
                                        _mm_mulhi_epi16(v, _mm_set1_epi16(static_cast<short>(kGreenV))));
    return {_mm_adds_epi16(y, blue), _mm_adds_epi16(y, green), _mm_adds_epi16(y, red)};
}

// Eight pixels stored as 24 bytes B, G, R.
void FastEight(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const EightColours c = FastColours(luma, cb, cr);
    // As 32-bit words B, G, R, 0, then packed into three 64-bit stores.
    const __m128i blueGreen = _mm_unpacklo_epi8(_mm_packus_epi16(c.blue, zero), _mm_packus_epi16(c.green, zero));
    const __m128i redZero = _mm_unpacklo_epi8(_mm_packus_epi16(c.red, zero), zero);
    alignas(16) std::uint32_t pixel[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(pixel), _mm_unpacklo_epi16(blueGreen, redZero));
    _mm_store_si128(reinterpret_cast<__m128i*>(pixel + 4), _mm_unpackhi_epi16(blueGreen, redZero));
    const auto p = [&pixel](int i) { return static_cast<std::uint64_t>(pixel[i]); };
    const std::uint64_t words[3] = {
        p(0) | p(1) << 24 | p(2) << 48,
        p(2) >> 16 | p(3) << 8 | p(4) << 32 | p(5) << 56,
        p(5) >> 8 | p(6) << 16 | p(7) << 40,
    };
    std::memcpy(out, words, sizeof words);
}

// Byte shuffles that spread sixteen blue, green and red bytes over the three
// 16-byte blocks of 48 output bytes; -128 leaves a byte zero.
struct InterleaveMasks {
    alignas(16) std::int8_t lane[3][3][16]; // [output block][colour B, G, R][byte]
};

InterleaveMasks BuildInterleaveMasks()
{
    InterleaveMasks masks{};
    for (int block = 0; block < 3; ++block)
        for (int colour = 0; colour < 3; ++colour)
            for (int i = 0; i < 16; ++i) {
                const int k = 16 * block + i;
                masks.lane[block][colour][i] = static_cast<std::int8_t>(k % 3 == colour ? k / 3 : -128);
            }
    return masks;
}

// Sixteen pixels stored as 48 bytes, interleaved with byte shuffles.
__attribute__((target("ssse3"))) void FastSixteen(const std::uint8_t* luma, const std::uint8_t* cb,
                                                  const std::uint8_t* cr, std::uint8_t* out)
{
    static const InterleaveMasks masks = BuildInterleaveMasks();
    const EightColours low = FastColours(luma, cb, cr);
    const EightColours high = FastColours(luma + 8, cb + 4, cr + 4);
    const __m128i colours[3] = {_mm_packus_epi16(low.blue, high.blue), _mm_packus_epi16(low.green, high.green),
                                _mm_packus_epi16(low.red, high.red)};
    for (int block = 0; block < 3; ++block) {
        __m128i bytes = _mm_setzero_si128();
        for (int colour = 0; colour < 3; ++colour) {
            const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.lane[block][colour]));
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(colours[colour], mask));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block), bytes);
    }
}
#endif

void FastRow(int width, const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out)
{
    int x = 0;
#ifdef QARN_DITHER_SSE2
    static const bool hasByteShuffle = __builtin_cpu_supports("ssse3");
    if (hasByteShuffle)
        for (; x + 16 <= width; x += 16)
            FastSixteen(luma + x, cb + x / 2, cr + x / 2, out + 3 * x);
    for (; x + 8 <= width; x += 8)
        FastEight(luma + x, cb + x / 2, cr + x / 2, out + 3 * x);
#endif
    for (; x + 1 < width; x += 2) {
        FastPixel(luma[x], cb[x / 2], cr[x / 2], out + 3 * x);
        FastPixel(luma[x + 1], cb[x / 2], cr[x / 2], out + 3 * x + 3);
    }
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

// Both routines walk the chroma rows from the bottom of the picture up and
// append luma rows 2r + 1 and 2r, so the output is stored bottom row first.
template <typename RowFn>
void ConvertRows(int width, int height, int chromaStride, const YuvPlanes& planes, std::uint8_t* out, RowFn row)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int r = height / 2 - 1; r >= 0; --r) {
        const std::uint8_t* cb = planes.second + static_cast<std::size_t>(r) * chromaStride;
        const std::uint8_t* cr = planes.third + static_cast<std::size_t>(r) * chromaStride;
        for (int lumaRow = 2 * r + 1; lumaRow >= 2 * r; --lumaRow) {
            row(width, planes.first + static_cast<std::size_t>(lumaRow) * width, cb, cr, out);
            out += rowBytes;
        }
    }
}

} // namespace

CDither::CDither()
{
    Tables();
    int undecided = -1;
    g_fastPath.compare_exchange_strong(undecided, HasMmx());
}

CDither::~CDither()
{
    FreeBuffer();
}

int CDither::HasMmx()
{
#ifdef QARN_DITHER_SSE2
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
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
    if (type < 1 || type > 3)
        return 0;
    m_type = type;
    g_fastPath.store(type == 1 && noFastPath == 0 ? HasMmx() : 0);
    FreeBuffer();
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
    // 32 bytes of slack: room for the 16-byte alignment and for a packed
    // store that reaches past the last pixel.
    m_allocation = static_cast<std::uint8_t*>(std::malloc(bytes + 32));
    if (!m_allocation)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(m_allocation);
    m_output = m_allocation + ((16 - address % 16) % 16);
    std::memset(m_output, 0, bytes);
    m_preparedBytes = bytes;
    m_notPrepared = 0;
    return 1;
}

void CDither::FreeBuffer()
{
    std::free(m_allocation);
    m_allocation = nullptr;
    m_output = nullptr;
    m_preparedBytes = 0;
    m_notPrepared = 1;
}

void CDither::Convert(int width, int height, int chromaStride, const YuvPlanes* planes, void** outBits)
{
    const bool fastPath = g_fastPath.load() != 0;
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
    ConvertRows(width, height, width / 2, planes, out, PlainRow);
}

void CDither::ConvertMmx(int width, int height, int chromaStride, const YuvPlanes& planes, std::uint8_t* out)
{
    ConvertRows(width, height, chromaStride, planes, out, FastRow);
}
