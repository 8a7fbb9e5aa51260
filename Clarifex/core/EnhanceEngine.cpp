/*
 * Runs filters of the image-processing library on one working picture whose size Create fixes.
 * Create makes the pictures and loads the parameters, LoadPicture fills the working picture, the
 * filters run in whatever order the caller picks, and GetResult hands out the bytes. Except for
 * the grey conversion, a filter writes into a second picture and Swap then makes that the working
 * one, so a filter that stops before the swap leaves the working picture as it was. Contrast
 * stretching and deinterlacing work on buffers the caller passes and need no Create.
 */
#include "Clarifex/core/EnhanceEngine.h"

#include "Clarifex/core/AutoContrast.h"
#include "Clarifex/core/FrameDeinterlacer.h"

#include <cstring>

namespace qarn::clarifex {

namespace {

// Sum of the k x k neighbourhood, shifted right by 3, then times
// 2040 / (k * k) / 255: the mean.
constexpr int kMeanShift = 3;
// 2040 is 8 x 255, which undoes both the shift by 3 and the division by 255. The integer division
// gives a scale of 226 for a 3 x 3 mask and 81 for 5 x 5.
constexpr int kMeanNumerator = 2040;
// The denoise: the 3 x 3 sum shifted by 3, times 283 / 255 (about 1.25 x
// the mean).
constexpr int kDenoiseScale = 283;

std::size_t RowBytes(std::uint32_t width)
{
    return static_cast<std::size_t>(width) * 3;
}

} // namespace

int MaskAnchor(int size)
{
    if (size < 2)
        return -1;
    // Sizes other than 3 and 5 get anchor 1, so a mask of 4 or 7 does not sit centred on its
    // pixel.
    return size == 3 || size == 5 ? size / 2 : 1;
}

CEnhanceEngine::CEnhanceEngine(const IplLibrary& library, ProgressSink* progress)
    : m_library(library), m_progress(progress)
{
}

int CEnhanceEngine::Create(std::uint32_t width, std::uint32_t height, const LinearParameters* linear,
                           const NoiseParameters* noise, const ContrastParameters* contrast)
{
    m_width = width;
    m_height = height;
    m_working = IplPicture::Colour(m_library, static_cast<int>(width), static_cast<int>(height));
    m_second = IplPicture::Colour(m_library, static_cast<int>(width), static_cast<int>(height));
    // Scratch pictures made once: a filter allocates nothing per call.
    m_sums = IplPicture::Colour(m_library, static_cast<int>(width), static_cast<int>(height));
    m_wideSums = IplPicture::WideColour(m_library, static_cast<int>(width), static_cast<int>(height));
    m_grey = IplPicture::Grey(m_library, static_cast<int>(width), static_cast<int>(height));
    // Each result is kept before the test, so all three loaders run even if an earlier one returns
    // 0. The return value speaks for the loaders alone; whether the pictures exist is what Ready
    // tells.
    const int linearLoaded = LoadLinearParameters(linear);
    const int noiseLoaded = LoadNoiseParameters(noise);
    const int contrastLoaded = LoadContrastParameters(contrast);
    return linearLoaded && noiseLoaded && contrastLoaded ? 1 : 0;
}

// Drops the pictures and result buffers, so pointers handed out earlier are no longer valid. The
// parameters and the size stay as they were.
int CEnhanceEngine::Destroy()
{
    m_working = IplPicture();
    m_second = IplPicture();
    m_sums = IplPicture();
    m_wideSums = IplPicture();
    m_grey = IplPicture();
    m_packed = {};
    m_deinterlaced = {};
    return 1;
}

int CEnhanceEngine::LoadPicture(const std::uint8_t* picture)
{
    if (!Ready() || !picture)
        return 0;
    IplImage* image = m_working.get();
    const std::size_t rowBytes = RowBytes(m_width);
    // Library rows are aligned to 4 bytes: copy row by row when they are
    // longer than the packed rows.
    for (std::uint32_t y = 0; y < m_height; ++y)
        std::memcpy(image->imageData + static_cast<std::size_t>(y) * image->widthStep, picture + y * rowBytes,
                    rowBytes);
    return 1;
}

const std::uint8_t* CEnhanceEngine::GetResult()
{
    if (!Ready())
        return nullptr;
    const IplImage* image = m_working.get();
    const std::size_t rowBytes = RowBytes(m_width);
    // Rows of width 4 take 12 bytes and need no padding, so the library's own pixels are returned.
    // Rows of width 5 take 15 bytes in a 16-byte step and are packed into m_packed first.
    if (static_cast<std::size_t>(image->widthStep) == rowBytes)
        return image->imageData;
    m_packed.resize(rowBytes * m_height);
    for (std::uint32_t y = 0; y < m_height; ++y)
        std::memcpy(m_packed.data() + y * rowBytes, image->imageData + static_cast<std::size_t>(y) * image->widthStep,
                    rowBytes);
    return m_packed.data();
}

int CEnhanceEngine::LoadLinearParameters(const LinearParameters* block)
{
    if (block)
        m_linear = *block;
    else
        ReadLinearParameters(m_registry, m_linear);
    return 1;
}

int CEnhanceEngine::LoadNoiseParameters(const NoiseParameters* block)
{
    if (block)
        m_noise = *block;
    else
        ReadNoiseParameters(m_registry, m_noise);
    return 1;
}

int CEnhanceEngine::LoadContrastParameters(const ContrastParameters* block)
{
    if (block)
        m_contrast = *block;
    else
        ReadContrastParameters(m_registry, m_contrast);
    return 1;
}

int CEnhanceEngine::Swap()
{
    // Returns 1 so that a filter can end with it; it must come only after the second picture has
    // been written in full.
    m_working.SwapPixels(m_second);
    return 1;
}

int CEnhanceEngine::Median()
{
    const int size = m_linear.medianFilter;
    const int anchor = MaskAnchor(size);
    if (!Ready() || anchor < 0)
        return 0;
    m_library.medianFilter(m_working.get(), m_second.get(), size, size, anchor, anchor);
    return Swap();
}

bool CEnhanceEngine::Convolve(int size, int anchor, const std::vector<int>& values, int shift, IplPicture& sums)
{
    // `values` must hold size x size weights. The kernel belongs to this call and is deleted below
    // once the convolution is done.
    IplConvKernel* kernel = m_library.createConvKernel(size, size, anchor, anchor, values.data(), shift);
    if (!kernel)
        return false;
    m_library.convolve2D(m_working.get(), sums.get(), &kernel, 1, IPL_SUM);
    m_library.deleteConvKernel(kernel);
    return true;
}

// The sums go to a 16-bit picture: in 8 bits they saturate (a 3 x 3 sum of
// grey 255 shifted by 3 is 286), and the mean of bright pictures would come
// out dark.
int CEnhanceEngine::ScaledMean(int size, int anchor, int scale)
{
    const std::vector<int> ones(static_cast<std::size_t>(size) * size, 1);
    if (!Convolve(size, anchor, ones, kMeanShift, m_wideSums))
        return 0;
    // Flat grey 100 under a 3 x 3 mask sums to 900, becomes 112 after the shift, and comes out
    // near 99 with scale 226.
    m_library.multiplySScale(m_wideSums.get(), m_second.get(), scale);
    return Swap();
}

int CEnhanceEngine::SmoothConvolution()
{
    const int size = m_linear.convSmoothing;
    const int anchor = MaskAnchor(size);
    if (!Ready() || anchor < 0)
        return 0;
    return ScaledMean(size, anchor, kMeanNumerator / (size * size));
}

int CEnhanceEngine::STAdaptiveDenoise()
{
    if (!Ready())
        return 0;
    // The mask is fixed at 3 x 3 and no loaded parameter is consulted. Flat grey 100 comes out
    // near 124, so this brightens as well as smooths.
    return ScaledMean(3, 1, kDenoiseScale);
}

int CEnhanceEngine::SharpenConvolution()
{
    const int size = m_linear.convSharpenning;
    const int anchor = MaskAnchor(size);
    if (!Ready() || anchor < 0)
        return 0;
    std::vector<int> values(static_cast<std::size_t>(size) * size, -1);
    // Index anchor x (size + 1) is the anchor's row and column on the diagonal: 4 for size 3, 12
    // for size 5. Its weight, 8 or 24, balances the -1 entries, so the weights add up to zero.
    values[static_cast<std::size_t>(anchor) * (size + 1)] = size * size - 1;
    if (!Convolve(size, anchor, values, 0, m_sums))
        return 0;
    // A flat area gives a sum of 0 and so keeps its value; only pixels that differ from their
    // neighbours are changed.
    m_library.add(m_working.get(), m_sums.get(), m_second.get());
    return Swap();
}

int CEnhanceEngine::FixedFilter(int filter)
{
    // Ready is tested first, so the library is not called without pictures. A nonzero result from
    // the library counts as failure and skips the swap.
    if (!Ready() || m_library.fixedFilter(m_working.get(), m_second.get(), filter) != 0)
        return 0;
    return Swap();
}

int CEnhanceEngine::Gaussian()
{
    switch (m_linear.gaussian) {
    case 3:
        return FixedFilter(IPL_GAUSSIAN_3x3);
    case 5:
        return FixedFilter(IPL_GAUSSIAN_5x5);
    default:
        return 0;
    }
}

int CEnhanceEngine::Sharpen()
{
    return FixedFilter(IPL_SHARPEN_3x3);
}

int CEnhanceEngine::Gray()
{
    if (!Ready())
        return 0;
    m_library.colorToGray(m_working.get(), m_grey.get());
    // The grey goes back into all three channels with equal weight, straight into the working
    // picture, so no swap is needed.
    m_library.grayToColor(m_grey.get(), m_working.get(), 1.0f, 1.0f, 1.0f);
    return 1;
}

void CEnhanceEngine::AutoContrast(std::uint8_t* first, std::uint8_t* second, std::uint8_t* third, int rows,
                                  int columns)
{
    if (rows <= 0 || columns <= 0)
        return;
    // Both factors are widened before multiplying, since the product of two ints could overflow.
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    for (std::uint8_t* plane : {first, second, third})
        AutoContrastPlane(plane, count);
}

int CEnhanceEngine::Median3(int a, int b, int c)
{
    // The qualified name reaches the free function; a bare Median3 would find this member and call
    // itself without end.
    return qarn::clarifex::Median3(a, b, c);
}

const std::uint8_t* CEnhanceEngine::DeinterlaceFrame(const std::uint8_t* previous, const std::uint8_t* current,
                                                     int width, int height)
{
    if (!previous || !current || width <= 0 || height <= 0)
        return nullptr;
    // Kept in a member so that the returned pointer outlives the call. The next job replaces it,
    // and the size given here is independent of the engine's own.
    m_deinterlaced = qarn::clarifex::DeinterlaceFrame(previous, current, width, height, m_progress);
    return m_deinterlaced.data();
}

} // namespace qarn::clarifex
