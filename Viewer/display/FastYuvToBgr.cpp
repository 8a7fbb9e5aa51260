/*
 * Converts a planar 4:2:0 picture to blue-green-red rows, two luma rows at a time because they
 * share one chroma row. ConvertFast settles on a kernel once, then hands it a RowPair of pointers
 * for each chroma row. The portable kernel also finishes the columns the packed kernels leave
 * over, so FastPixel must match their arithmetic bit for bit.
 */
#include "Viewer/display/FastYuvToBgr.h"

#include "Viewer/display/FastYuvRowPair.h"

#include <algorithm>
#include <cstddef>

namespace qarn::display {

namespace {

using namespace detail;

int MulHigh(int a, int b)
{
    // The shift rounds down, below zero too, as the packed high multiply does: -8 * 16591 gives
    // -3, not -2.
    return (a * b) >> 16;
}

// a + b with 16-bit signed saturation, then to a byte with unsigned saturation.
std::uint8_t SaturatedByte(int a, int b)
{
    return static_cast<std::uint8_t>(std::clamp(std::clamp(a + b, -32768, 32767), 0, 255));
}

using RowPairFunction = void (*)(const detail::RowPair&);

void PortablePair(const detail::RowPair& pair)
{
    detail::RowPairPortable(pair);
}

RowPairFunction KernelFunction(FastKernel kernel)
{
#if defined(__x86_64__) || defined(__i386__)
    if (kernel == FastKernel::Avx2)
        return detail::RowPairAvx2;
    if (kernel == FastKernel::Ssse3)
        return detail::RowPairSsse3;
#endif
    (void)kernel;
    return PortablePair;
}

} // namespace

void FastPixel(int luma, int cb, int cr, std::uint8_t* bgr)
{
    // Luma below 16 counts as 16. Luma 235 gives 1752 * 9576 >> 16 = 255.
    const int y = MulHigh(std::max(luma - 16, 0) * 8, kLumaScale);
    const int u = (cb - 128) * 8;
    const int v = (cr - 128) * 8;
    bgr[0] = SaturatedByte(y, MulHigh(u, kBlueU));
    // The two green products are cut to their upper halves before they are added, as in the packed
    // kernels; adding first could round differently.
    bgr[1] = SaturatedByte(y, MulHigh(u, kGreenU) + MulHigh(v, kGreenV));
    bgr[2] = SaturatedByte(y, MulHigh(v, kRedV));
}

bool KernelAvailable(FastKernel kernel)
{
    switch (kernel) {
    case FastKernel::Portable: return true;
#if defined(__x86_64__) || defined(__i386__)
    case FastKernel::Ssse3: return __builtin_cpu_supports("ssse3");
    case FastKernel::Avx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

FastKernel BestFastKernel()
{
    for (FastKernel kernel : {FastKernel::Avx2, FastKernel::Ssse3})
        if (KernelAvailable(kernel))
            return kernel;
    return FastKernel::Portable;
}

void ConvertFast(FastKernel kernel, int width, int height, int chromaStride, const YuvPlanes& planes,
                 std::uint8_t* out)
{
    // A kernel this processor lacks is replaced by the portable one, so no unsupported instruction
    // is reached.
    const RowPairFunction convert = KernelAvailable(kernel) ? KernelFunction(kernel) : PortablePair;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Chroma rows from the bottom of the picture up; luma row 2r + 1 is
    // stored before row 2r.
    for (int r = height / 2 - 1; r >= 0; --r) {
        // With height 5, r runs 1, 0 and the luma rows come out as 3, 2, 1, 0.
        const std::size_t first = static_cast<std::size_t>(2 * r + 1) * width;
        const std::size_t chroma = static_cast<std::size_t>(r) * chromaStride;
        convert({width, planes.first + first, planes.first + first - width, planes.second + chroma,
                 planes.third + chroma, out, out + rowBytes});
        out += 2 * rowBytes;
    }
}

namespace detail {

void RowPairPortable(const RowPair& pair, int from)
{
    // `from` must be even, since each step takes one chroma sample for columns x and x + 1.
    for (int x = from; x + 1 < pair.width; x += 2) {
        const int u = pair.cb[x / 2];
        const int v = pair.cr[x / 2];
        FastPixel(pair.lumaFirst[x], u, v, pair.outFirst + 3 * x);
        FastPixel(pair.lumaFirst[x + 1], u, v, pair.outFirst + 3 * x + 3);
        FastPixel(pair.lumaSecond[x], u, v, pair.outSecond + 3 * x);
        FastPixel(pair.lumaSecond[x + 1], u, v, pair.outSecond + 3 * x + 3);
    }
}

} // namespace detail

} // namespace qarn::display
