/*
 * Runs the chosen adjustments over a picture through the bound library. The caller's pixels are
 * wrapped in one library image and a second of the same size is allocated; each step reads one and
 * writes the other, then they swap roles. If the result ends up in the second image, it is copied
 * back. Small owning types keep the library's images and lookup tables alive for the length of the
 * calls that use them.
 */
#include "Viewer/display/PictureAdjust.h"

#include "Viewer/display/AdjustTables.h"

#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The weights add up to 9 and the shift divides by 8, so a flat area of 80 becomes 720 >> 3 = 90.
constexpr int kSmoothing[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kSmoothingShift = 3;
// The weights add up to 12 - 8 = 4 and the shift divides by 4, so flat areas keep their value and
// only differences between neighbours grow.
constexpr int kSharpening[9] = {-1, -1, -1, -1, 12, -1, -1, -1, -1};
constexpr int kSharpeningShift = 2;

// An image of the library, released as it says when it goes: an image laid
// over the caller's picture gives back its header only.
class LibraryImage {
public:
    // With `pixels` the image borrows the caller's memory, which must outlive it; with null the
    // library allocates the pixels. Either can fail, so callers check IsUsable() before using
    // get().
    LibraryImage(const IplLibrary& library, int channels, int width, int height, std::uint8_t* pixels)
        : m_library(library)
    {
        const bool colour = channels == 3;
        m_image = library.createImageHeader(channels, 0, IPL_DEPTH_8U, colour ? "RGB" : "GRAY",
                                            colour ? "BGR" : "GRAY", IPL_DATA_ORDER_PIXEL, IPL_ORIGIN_BL,
                                            IPL_ALIGN_DWORD, width, height);
        if (!m_image)
            return;
        // Rows without padding, whatever the width: the picture's own layout.
        m_image->widthStep = width * channels;
        // Set together with widthStep, so that the size agrees with the unpadded rows: 10 pixels
        // of 3 channels take 30 bytes, not the 32 of a four-byte alignment.
        m_image->imageSize = m_image->widthStep * height;
        if (pixels)
            m_image->imageData = pixels;
        else
            library.allocateImage(m_image, 0, 0);
    }
    ~LibraryImage()
    {
        if (m_image)
            m_library.deallocate(m_image, m_image->ownsData ? IPL_IMAGE_ALL : IPL_IMAGE_HEADER);
    }
    // A copy would release the same image twice.
    LibraryImage(const LibraryImage&) = delete;
    LibraryImage& operator=(const LibraryImage&) = delete;

    IplImage* get() const { return m_image; }
    bool IsUsable() const { return m_image && m_image->imageData; }

private:
    // Held by reference for the destructor, so the binding must stay loaded until the image is
    // gone.
    const IplLibrary& m_library;
    IplImage* m_image = nullptr;
};

// Four lookup tables of the same keys and values, one per channel and alpha.
class LookupTables {
public:
    // 257 keys: the last one only closes the table; no value reaches it.
    explicit LookupTables(const AdjustValues& values) : m_keys(257), m_values(257, 255)
    {
        std::iota(m_keys.begin(), m_keys.end(), 0);
        // Entries that `values` does not cover keep the 255 they were built with.
        std::copy(values.begin(), values.end(), m_values.begin());
        for (auto& table : m_tables)
            table = {257, m_keys.data(), m_values.data(), nullptr, IPL_LUT_LOOKUP};
        // The tables point into this object's vectors and the pointers into its own array, so the
        // object must stay where it was built and outlive the library call.
        for (std::size_t i = 0; i < m_tables.size(); ++i)
            m_pointers[i] = &m_tables[i];
    }
    IplLUT** get() { return m_pointers.data(); }

private:
    std::vector<int> m_keys;
    std::vector<int> m_values;
    std::array<IplLUT, 4> m_tables{};
    std::array<IplLUT*, 4> m_pointers{};
};

// Histogram tables need values of their own per channel.
struct HistogramTables {
    std::array<std::vector<int>, 3> keys, counts;
    std::array<IplLUT, 3> tables{};
    std::array<IplLUT*, 3> pointers{};

    // Sets up 256 keys, 0 to 255, and zeroed counts for each channel. As the pointers refer to
    // this object's own members, it is filled and used in place.
    HistogramTables()
    {
        for (int c = 0; c < 3; ++c) {
            keys[c].resize(256);
            counts[c].assign(256, 0);
            std::iota(keys[c].begin(), keys[c].end(), 0);
            tables[c] = {256, keys[c].data(), counts[c].data(), nullptr, IPL_LUT_LOOKUP};
            pointers[c] = &tables[c];
        }
    }
};

void Convolve(const IplLibrary& library, IplImage* from, IplImage* to, const int* values, int shift)
{
    // The anchor 1, 1 is the centre of the 3 x 3 weights.
    IplConvKernel* kernel = library.createConvKernel(3, 3, 1, 1, values, shift);
    if (!kernel)
        return;
    library.convolve2D(from, to, &kernel, 1, IPL_SUM);
    library.deleteConvKernel(kernel);
}

// Goes through a one-channel image and back into the same picture, so it needs no swap. The equal
// weights give all three channels the same grey. If the grey image cannot be had, the picture
// keeps its colours.
void MakeGrey(const IplLibrary& library, IplImage* picture, int width, int height)
{
    LibraryImage grey(library, 1, width, height, nullptr);
    if (!grey.IsUsable())
        return;
    library.colorToGray(picture, grey.get());
    library.grayToColor(grey.get(), picture, 1.0f, 1.0f, 1.0f);
}

std::size_t PictureBytes(int width, int height)
{
    // Widening before multiplying keeps a large picture's size from overflowing int.
    return static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
}

} // namespace

void ProcessImage(std::uint8_t* picture, int width, int height, const ImageAdjustParams& settings,
                  const IplLibrary& library)
{
    if (!library.IsLoaded() || !picture || width <= 0 || height <= 0)
        return;
    const std::size_t bytes = PictureBytes(width, height);
    // No pixels are copied here: writing to this image writes to the caller's picture.
    LibraryImage current(library, 3, width, height, picture);
    if (!current.IsUsable())
        return;
    // Grey works in place and comes before the second image is allocated, so it takes effect even
    // if that allocation fails.
    if (settings.grey)
        MakeGrey(library, current.get(), width, height);
    LibraryImage work(library, 3, width, height, nullptr);
    if (!work.IsUsable())
        return;

    // Each step reads `from` and writes `to`, then the two change places.
    IplImage* from = current.get();
    IplImage* to = work.get();
    bool changed = false;
    // The swap makes this step's output the next one's input, so after each step `from` is the
    // newest picture. An `apply` has to write the whole of its output, because that image still
    // holds older pixels.
    auto step = [&](auto&& apply) {
        apply(from, to);
        std::swap(from, to);
        changed = true;
    };

    if (settings.equalize) {
        step([&](IplImage* in, IplImage* out) {
            // The same tables serve both calls: the first fills the counts that the second
            // equalises with.
            HistogramTables histogram;
            library.computeHisto(in, histogram.pointers.data());
            library.histoEqualize(in, out, histogram.pointers.data());
        });
    }
    if (settings.smooth)
        step([&](IplImage* in, IplImage* out) { Convolve(library, in, out, kSmoothing, kSmoothingShift); });
    if (settings.sharpen)
        step([&](IplImage* in, IplImage* out) { Convolve(library, in, out, kSharpening, kSharpeningShift); });
    if (settings.fixedFilter)
        step([&](IplImage* in, IplImage* out) { library.fixedFilter(in, out, IPL_SHARPEN_3x3); });
    if (settings.blur)
        step([&](IplImage* in, IplImage* out) { library.blur(in, out, 3, 3, 1, 1); });
    // 100 is neutral and costs no step. From 200 up the picture is plain white and from 0 down
    // plain black, without a table; only 1 to 199 go through BrightnessValues.
    if (settings.brightness != 100) {
        step([&](IplImage* in, IplImage* out) {
            if (settings.brightness >= 200) {
                library.set(out, 255);
            } else if (settings.brightness <= 0) {
                library.set(out, 0);
            } else {
                const AdjustValues values = BrightnessValues(settings.brightness);
                LookupTables tables(values);
                library.contrastStretch(in, out, tables.get());
            }
        });
    }
    if (!settings.equalize && settings.contrast != 100) {
        step([&](IplImage* in, IplImage* out) {
            const AdjustValues values = ContrastValues(settings.contrast);
            LookupTables tables(values);
            library.contrastStretch(in, out, tables.get());
        });
    }

    // After an odd number of steps the result is in the work image and has to be copied; after an
    // even number it is already in the caller's picture. Smoothing alone needs the copy, smoothing
    // and blur together do not.
    if (changed && from->imageData != picture)
        std::memcpy(picture, from->imageData, bytes);
}

std::vector<std::uint8_t> ProcessImageCopy(const std::uint8_t* picture, int width, int height,
                                           const ImageAdjustParams& settings, const IplLibrary& library)
{
    // Tested here as well, so that the caller gets an empty vector rather than an unadjusted copy.
    if (!library.IsLoaded() || !picture || width <= 0 || height <= 0)
        return {};
    std::vector<std::uint8_t> copy(picture, picture + PictureBytes(width, height));
    ProcessImage(copy.data(), width, height, settings, library);
    return copy;
}

void ProcessImage(std::uint8_t* picture, int width, int height, int grey, int equalize, int smooth, int sharpen,
                  int fixedFilter, int blur, int brightness, int contrast)
{
    // The braces fill the settings by position, so their order must follow ImageAdjustParams and
    // not this parameter list.
    const ImageAdjustParams settings{brightness, contrast, blur, smooth, sharpen, grey, equalize, fixedFilter};
    ProcessImage(picture, width, height, settings);
}
