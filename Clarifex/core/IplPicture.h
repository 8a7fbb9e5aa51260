#pragma once

#include "Viewer/display/IplLibrary.h"

#include <utility>

namespace qarn::clarifex {

// One image of the image-processing library with its pixels, released
// through the same library when it goes. Empty when the library is not
// loaded or cannot make the image.
class IplPicture {
public:
    IplPicture() = default;
    // 8-bit BGR pixels, rows from the top, aligned to 4 bytes.
    static IplPicture Colour(const IplLibrary& library, int width, int height);
    // Signed 16-bit, three channels: sums too wide for 8 bits.
    static IplPicture WideColour(const IplLibrary& library, int width, int height);
    // 8-bit grey.
    static IplPicture Grey(const IplLibrary& library, int width, int height);

    IplPicture(IplPicture&& other) noexcept { *this = std::move(other); }
    IplPicture& operator=(IplPicture&& other) noexcept;
    IplPicture(const IplPicture&) = delete;
    IplPicture& operator=(const IplPicture&) = delete;
    ~IplPicture() { Release(); }

    IplImage* get() const { return m_image; }
    explicit operator bool() const { return m_image && m_image->imageData; }

    // Exchanges the pixel buffers of two images of the same format.
    void SwapPixels(IplPicture& other);

private:
    static IplPicture Make(const IplLibrary& library, int channels, int depth, const char* model,
                           const char* sequence, int width, int height);
    void Release();

    const IplLibrary* m_library = nullptr;
    IplImage* m_image = nullptr;
};

} // namespace qarn::clarifex
