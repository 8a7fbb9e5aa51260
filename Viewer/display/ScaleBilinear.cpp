/*
 * Enlarges a rectangle of a 24-bit picture with a blend that lifts a channel towards a brighter
 * neighbour but never lowers it towards a darker one. The shared row and column passes choose the
 * samples, and the helpers here supply the blend for each pass. With SSE2 the helpers work in
 * blocks of sixteen bytes and leave the rest to a scalar loop with the same arithmetic, so both
 * paths give equal bytes.
 */
#include "Viewer/display/ScaleBilinear.h"

#include "Viewer/display/RgbScalePasses.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qarn::display {

namespace {

// Inlined into the loops below, which the compiler turns into vector code.
inline std::uint8_t Brighten(std::uint8_t p, std::uint8_t q, int weight)
{
    // A darker q counts as no rise and leaves p as it is. From 100 to 200 at weight 128 the rise
    // of 100 adds 12800 >> 8 = 50, giving 150.
    const int rise = q > p ? q - p : 0;
    return static_cast<std::uint8_t>(std::min(255, p + ((rise * weight) >> 8)));
}

#ifdef __SSE2__
// Sixteen bytes at a time, with the weights of the low and the high eight:
// the saturating difference is the rise, its product with the weight fits
// 16 bits, and the saturating add caps at 255.
void BrightenSixteen(const std::uint8_t* p, const std::uint8_t* q, __m128i lowWeights, __m128i highWeights,
                     std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i rise = _mm_subs_epu8(b, a);
    // Interleaving with zero widens the bytes to 16 bits. A product can reach 255 * 255 = 65025,
    // beyond the signed range, so the shift must be the logical one.
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(rise, zero), lowWeights), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(rise, zero), highWeights), 8);
    // The shifted values are at most 254, so packing them back to bytes clamps nothing, and low
    // before high restores the byte order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_adds_epu8(a, _mm_packus_epi16(low, high)));
}

std::size_t BrightenSixteens(const std::uint8_t* p, const std::uint8_t* q, int weight, std::uint8_t* out,
                             std::size_t bytes)
{
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
        BrightenSixteen(p + i, q + i, w, w, out + i);
    // The count of bytes done is a multiple of 16, and the caller continues from it: of 50 bytes,
    // 48 are done here and 2 are left.
    return i;
}

// The weights are the fractions / 4, one per byte.
std::size_t BrightenSixteensByFractions(const std::uint8_t* p, const std::uint8_t* q, const std::uint16_t* fractions,
                                        std::uint8_t* out, std::size_t bytes)
{
    const auto weights = [&](std::size_t at) {
        // Eight 16-bit fractions fill one register, so each block of sixteen bytes loads two, the
        // second from eight entries further on.
        return _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fractions + at)), 2);
    };
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
        BrightenSixteen(p + i, q + i, weights(i), weights(i + 8), out + i);
    return i;
}
#endif

void BrightenByFractions(const std::uint8_t* p, const std::uint8_t* q, const std::uint16_t* fractions,
                         std::uint8_t* out, std::size_t bytes)
{
    std::size_t i = 0;
#ifdef __SSE2__
    i = BrightenSixteensByFractions(p, q, fractions, out, bytes);
#endif
    // Without SSE2 i is still 0 and this loop does the whole row.
    for (; i < bytes; ++i)
        out[i] = Brighten(p[i], q[i], fractions[i] >> 2);
}

void BrightenBytes(const std::uint8_t* p, const std::uint8_t* q, int fraction, std::uint8_t* out, std::size_t bytes)
{
    // Dropping two bits brings 0..1023 down to 0..255, the range the 8-bit shift expects;
    // fractions 1 to 3 become weight 0 and leave p unchanged.
    const int weight = fraction >> 2;
    std::size_t i = 0;
#ifdef __SSE2__
    i = BrightenSixteens(p, q, weight, out, bytes);
#endif
    for (; i < bytes; ++i)
        out[i] = Brighten(p[i], q[i], weight);
}

} // namespace

std::uint8_t BrightenTowards(std::uint8_t p, std::uint8_t q, int fraction)
{
    return Brighten(p, q, fraction >> 2);
}

int ScaleBilinear(int srcLeft, int srcTop, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int srcStride,
                  const std::uint8_t* source, std::uint8_t* output, std::uint8_t* temp)
{
    if (srcWidth >= dstWidth && srcHeight >= dstHeight)
        return 0;
    // The output sizes are divisors in the passes. The picture's height is not passed in, so the
    // caller must make sure that srcTop + srcHeight rows exist.
    const bool valid = srcLeft >= 0 && srcTop >= 0 && srcWidth > 0 && srcHeight > 0 && dstWidth > 0 &&
                       dstHeight > 0 && srcLeft + srcWidth <= srcStride && source && output && temp;
    if (!valid)
        return 0;
    // A lambda, not the function's address, so that the passes inline it.
    const auto blend = [](const std::uint8_t* p, const std::uint8_t* q, int fraction, std::uint8_t* out,
                          std::size_t bytes) { BrightenBytes(p, q, fraction, out, bytes); };
    const auto blendRow = [](const std::uint8_t* p, const std::uint8_t* q, const std::uint16_t* fractions,
                             std::uint8_t* out, std::size_t bytes) { BrightenByFractions(p, q, fractions, out, bytes); };
    // The row pass must fill temp first, as the column pass reads only from it. For 2 pixels
    // widened to 4 the step is 512: the samples are 0, 0, 1, 1, the second is blended halfway, and
    // the last is copied because no next sample exists.
    ScaleRowsPass(srcLeft, srcTop, srcWidth, srcHeight, dstWidth, srcStride, source, temp, blendRow);
    ScaleColumnsPass(srcHeight, dstWidth, dstHeight, temp, output, blend);
    return 1;
}

} // namespace qarn::display
