// The packed kernels of the fast routine. Each function carries the
// instruction set it needs as a target attribute, so the rest of the program
// runs on any x86 processor; BestFastKernel picks one at run time.
#include "Viewer/display/FastYuvRowPair.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>

namespace qarn::display::detail {

namespace {

#define QARN_SSSE3 __attribute__((target("ssse3"), always_inline)) inline
#define QARN_AVX2 __attribute__((target("avx2"), always_inline)) inline

// After packing the even pixels' and the odd pixels' values of sixteen
// pixels into one block of 16 bytes, pixel p sits at byte p / 2 (even) or
// 8 + p / 2 (odd).
constexpr int PackedByte(int pixel)
{
    return pixel % 2 ? 8 + pixel / 2 : pixel / 2;
}

// Byte shuffles that spread such blocks of blue, green and red over the three
// 16-byte blocks of 48 output bytes; -128 leaves a byte zero. Each mask is
// there twice, for both halves of a 32-byte vector.
struct alignas(32) ShuffleMask {
    std::int8_t bytes[32];
};
using InterleaveMasks = std::array<std::array<ShuffleMask, 3>, 3>; // [output block][colour B, G, R]

constexpr InterleaveMasks MakeInterleaveMasks()
{
    InterleaveMasks masks{};
    for (int block = 0; block < 3; ++block)
        for (int colour = 0; colour < 3; ++colour)
            for (int i = 0; i < 32; ++i) {
                const int k = 16 * block + i % 16;
                masks[block][colour].bytes[i] = static_cast<std::int8_t>(k % 3 == colour ? PackedByte(k / 3) : -128);
            }
    return masks;
}

constexpr InterleaveMasks kInterleave = MakeInterleaveMasks();

// Blue, green and red terms of the chroma samples, as signed 16-bit lanes.
struct ChromaTerms128 {
    __m128i blue, green, red;
};
struct ChromaTerms256 {
    __m256i blue, green, red;
};

// The chroma terms of eight chroma samples (widened to 16 bits).
QARN_SSSE3 ChromaTerms128 Terms128(__m128i cb, __m128i cr)
{
    const __m128i u = _mm_slli_epi16(_mm_sub_epi16(cb, _mm_set1_epi16(128)), 3);
    const __m128i v = _mm_slli_epi16(_mm_sub_epi16(cr, _mm_set1_epi16(128)), 3);
    return {_mm_mulhi_epi16(u, _mm_set1_epi16(kBlueU)),
            _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(kGreenU)), _mm_mulhi_epi16(v, _mm_set1_epi16(kGreenV))),
            _mm_mulhi_epi16(v, _mm_set1_epi16(kRedV))};
}

// Sixteen pixels of one row, whose pairs share the eight chroma terms, as 48
// bytes B, G, R. Even and odd pixels are computed apart, so each 16-bit lane
// meets its chroma term without spreading the terms over pixel pairs.
QARN_SSSE3 void Store16(const std::uint8_t* luma, const ChromaTerms128& t, std::uint8_t* out)
{
    const __m128i y = _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma)), _mm_set1_epi8(16));
    const __m128i scale = _mm_set1_epi16(kLumaScale);
    const __m128i even = _mm_mulhi_epi16(_mm_slli_epi16(_mm_and_si128(y, _mm_set1_epi16(0x00FF)), 3), scale);
    const __m128i odd = _mm_mulhi_epi16(_mm_slli_epi16(_mm_srli_epi16(y, 8), 3), scale);
    const __m128i colours[3] = {
        _mm_packus_epi16(_mm_adds_epi16(even, t.blue), _mm_adds_epi16(odd, t.blue)),
        _mm_packus_epi16(_mm_adds_epi16(even, t.green), _mm_adds_epi16(odd, t.green)),
        _mm_packus_epi16(_mm_adds_epi16(even, t.red), _mm_adds_epi16(odd, t.red)),
    };
    for (int block = 0; block < 3; ++block) {
        __m128i bytes = _mm_setzero_si128();
        for (int colour = 0; colour < 3; ++colour) {
            const auto* mask = reinterpret_cast<const __m128i*>(kInterleave[block][colour].bytes);
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(colours[colour], _mm_load_si128(mask)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block), bytes);
    }
}

// Sixteen pixels of both rows from eight chroma samples.
QARN_SSSE3 void Step16(const RowPair& p, int x)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i cb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.cb + x / 2)), zero);
    const __m128i cr = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.cr + x / 2)), zero);
    const ChromaTerms128 terms = Terms128(cb, cr);
    Store16(p.lumaFirst + x, terms, p.outFirst + 3 * x);
    Store16(p.lumaSecond + x, terms, p.outSecond + 3 * x);
}

// The same for sixteen chroma samples: lane 0 holds samples 0 to 7, lane 1
// samples 8 to 15, matching the halves of 32 luma bytes.
QARN_AVX2 ChromaTerms256 Terms256(__m256i cb, __m256i cr)
{
    const __m256i u = _mm256_slli_epi16(_mm256_sub_epi16(cb, _mm256_set1_epi16(128)), 3);
    const __m256i v = _mm256_slli_epi16(_mm256_sub_epi16(cr, _mm256_set1_epi16(128)), 3);
    return {_mm256_mulhi_epi16(u, _mm256_set1_epi16(kBlueU)),
            _mm256_add_epi16(_mm256_mulhi_epi16(u, _mm256_set1_epi16(kGreenU)),
                             _mm256_mulhi_epi16(v, _mm256_set1_epi16(kGreenV))),
            _mm256_mulhi_epi16(v, _mm256_set1_epi16(kRedV))};
}

// Thirty-two pixels of one row as 96 bytes: each 16-byte half of the vectors
// is interleaved as Store16 does, then the halves are stored in order.
QARN_AVX2 void Store32(const std::uint8_t* luma, const ChromaTerms256& t, std::uint8_t* out)
{
    const __m256i y =
        _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma)), _mm256_set1_epi8(16));
    const __m256i scale = _mm256_set1_epi16(kLumaScale);
    const __m256i even =
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_and_si256(y, _mm256_set1_epi16(0x00FF)), 3), scale);
    const __m256i odd = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_srli_epi16(y, 8), 3), scale);
    const __m256i colours[3] = {
        _mm256_packus_epi16(_mm256_adds_epi16(even, t.blue), _mm256_adds_epi16(odd, t.blue)),
        _mm256_packus_epi16(_mm256_adds_epi16(even, t.green), _mm256_adds_epi16(odd, t.green)),
        _mm256_packus_epi16(_mm256_adds_epi16(even, t.red), _mm256_adds_epi16(odd, t.red)),
    };
    __m256i blocks[3];
    for (int block = 0; block < 3; ++block) {
        blocks[block] = _mm256_setzero_si256();
        for (int colour = 0; colour < 3; ++colour) {
            const auto* mask = reinterpret_cast<const __m256i*>(kInterleave[block][colour].bytes);
            blocks[block] = _mm256_or_si256(blocks[block], _mm256_shuffle_epi8(colours[colour], _mm256_load_si256(mask)));
        }
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(blocks[0], blocks[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(blocks[2], blocks[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(blocks[1], blocks[2], 0x31));
}

QARN_AVX2 void Step32(const RowPair& p, int x)
{
    const __m256i cb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.cb + x / 2)));
    const __m256i cr = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.cr + x / 2)));
    const ChromaTerms256 terms = Terms256(cb, cr);
    Store32(p.lumaFirst + x, terms, p.outFirst + 3 * x);
    Store32(p.lumaSecond + x, terms, p.outSecond + 3 * x);
}

#undef QARN_SSSE3
#undef QARN_AVX2

} // namespace

__attribute__((target("ssse3"))) void RowPairSsse3(const RowPair& pair)
{
    int x = 0;
    for (; x + 16 <= pair.width; x += 16)
        Step16(pair, x);
    RowPairPortable(pair, x);
}

__attribute__((target("avx2"))) void RowPairAvx2(const RowPair& pair)
{
    int x = 0;
    for (; x + 32 <= pair.width; x += 32)
        Step32(pair, x);
    if (x + 16 <= pair.width) {
        Step16(pair, x);
        x += 16;
    }
    RowPairPortable(pair, x);
}

} // namespace qarn::display::detail

#endif
