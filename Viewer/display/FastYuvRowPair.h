#pragma once

// The kernels of the fast routine: each converts the two luma rows that share
// one chroma row.

#include <cstdint>

namespace qarn::display::detail {

// Video-range coefficients, applied to values scaled by 8 and kept as the
// upper half of a 16 x 16 bit product.
inline constexpr int kLumaScale = 9576;
inline constexpr int kRedV = 13123;
inline constexpr int kBlueU = 16591;
inline constexpr int kGreenU = -3218;
inline constexpr int kGreenV = -6686;

struct RowPair {
    int width;
    const std::uint8_t* lumaFirst;  // luma row 2r + 1, stored first
    const std::uint8_t* lumaSecond; // luma row 2r
    const std::uint8_t* cb;
    const std::uint8_t* cr;
    std::uint8_t* outFirst;
    std::uint8_t* outSecond;
};

// Pixels from column `from` to the end of both rows, one at a time.
void RowPairPortable(const RowPair& pair, int from = 0);

#if defined(__x86_64__) || defined(__i386__)
void RowPairSsse3(const RowPair& pair);
void RowPairAvx2(const RowPair& pair);
#endif

} // namespace qarn::display::detail
