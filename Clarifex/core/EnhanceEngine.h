#pragma once

#include "Clarifex/core/EnhanceParameters.h"
#include "Clarifex/core/IplPicture.h"
#include "Clarifex/core/RegistryObject.h"

#include <cstdint>
#include <vector>

namespace qarn::clarifex {

class ProgressSink;

// The picture-processing core: filters of the image-processing library on
// one working picture (24-bit, rows from the top, packed), a grey
// conversion, a contrast stretch and the frame deinterlacer, with the filter
// parameters the option sheet edits. Operations return 1 when done and 0 when
// a parameter is not handled or the library is missing; then the working
// picture is unchanged. Used on one thread.
class CEnhanceEngine {
public:
    // `library` and `progress` (may be null) outlive the engine.
    explicit CEnhanceEngine(const IplLibrary& library, ProgressSink* progress = nullptr);

    // Sizes the engine for width x height pictures and loads the parameters:
    // from the blocks given, from the settings for the null ones. 1 when all
    // three loaders succeed.
    int Create(std::uint32_t width, std::uint32_t height, const LinearParameters* linear,
               const NoiseParameters* noise, const ContrastParameters* contrast);
    int Destroy();

    // Copies width x height x 3 bytes into the working picture.
    int LoadPicture(const std::uint8_t* picture);
    // The working picture as width x height x 3 packed bytes, valid until
    // the next operation; null before Create.
    const std::uint8_t* GetResult();

    int LoadLinearParameters(const LinearParameters* block);
    int LoadNoiseParameters(const NoiseParameters* block);
    int LoadContrastParameters(const ContrastParameters* block);

    int Median();
    int SmoothConvolution();
    int SharpenConvolution();
    int Gaussian();
    int Sharpen();
    int Gray();
    int STAdaptiveDenoise();

    // Stretches three planes of rows x columns bytes, each on its own.
    static void AutoContrast(std::uint8_t* first, std::uint8_t* second, std::uint8_t* third, int rows, int columns);
    static int Median3(int a, int b, int c);

    // Deinterlaces `current` with the help of `previous` (width x height,
    // 3 bytes a pixel); the result, of the same size, stays valid until the
    // next job. Null for missing pictures or sizes.
    const std::uint8_t* DeinterlaceFrame(const std::uint8_t* previous, const std::uint8_t* current, int width,
                                         int height);

    const LinearParameters& Linear() const { return m_linear; }
    const NoiseParameters& Noise() const { return m_noise; }
    const ContrastParameters& Contrast() const { return m_contrast; }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }

private:
    bool Ready() const { return m_working && m_second && m_sums && m_wideSums && m_grey; }
    // Convolves the working picture with a k x k kernel into `sums`.
    bool Convolve(int size, int anchor, const std::vector<int>& values, int shift, IplPicture& sums);
    int ScaledMean(int size, int anchor, int scale);
    int FixedFilter(int filter);
    int Swap();

    const IplLibrary& m_library;
    ProgressSink* m_progress;
    IplPicture m_working;
    IplPicture m_second;
    IplPicture m_sums; // a convolution's result before it is scaled or added
    // The neighbourhood sums of the two means, which 8 bits cannot hold.
    IplPicture m_wideSums;
    IplPicture m_grey;
    std::uint32_t m_height = 0;
    std::uint32_t m_width = 0;
    NoiseParameters m_noise;
    LinearParameters m_linear;
    ContrastParameters m_contrast;
    std::vector<std::uint8_t> m_packed;       // the result when library rows are padded
    std::vector<std::uint8_t> m_deinterlaced; // the last deinterlace job's result
    CwETCRegistryObject m_registry;
};

// The anchor of a k x k mask: k / 2 for 3 and 5, else 1; -1 below 2 (not
// handled).
int MaskAnchor(int size);

} // namespace qarn::clarifex
