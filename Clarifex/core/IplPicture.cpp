/*
 * Makes, moves and frees images of the image-processing library. The named makers differ only in
 * format and share Make; each picture keeps a pointer to its library for the later release, so the
 * library must outlive it.
 */
#include "Clarifex/core/IplPicture.h"

namespace qarn::clarifex {

IplPicture IplPicture::Colour(const IplLibrary& library, int width, int height)
{
    return Make(library, 3, IPL_DEPTH_8U, "RGB", "BGR", width, height);
}

IplPicture IplPicture::WideColour(const IplLibrary& library, int width, int height)
{
    return Make(library, 3, IPL_DEPTH_16S, "RGB", "BGR", width, height);
}

IplPicture IplPicture::Grey(const IplLibrary& library, int width, int height)
{
    return Make(library, 1, IPL_DEPTH_8U, "GRAY", "GRAY", width, height);
}

IplPicture IplPicture::Make(const IplLibrary& library, int channels, int depth, const char* model,
                            const char* sequence, int width, int height)
{
    IplPicture picture;
    if (!library.IsLoaded())
        return picture;
    picture.m_library = &library;
    picture.m_image = library.createImageHeader(channels, 0, depth, model, sequence, IPL_DATA_ORDER_PIXEL,
                                                IPL_ORIGIN_TL, IPL_ALIGN_DWORD, width, height);
    // If no pixels result, the header stays owned: the picture tests false, yet Release still
    // frees it.
    if (picture.m_image)
        library.allocateImage(picture.m_image, 1, 0);
    return picture;
}

IplPicture& IplPicture::operator=(IplPicture&& other) noexcept
{
    // Without this test a self-move would free the image it is meant to keep.
    if (this != &other) {
        Release();
        m_library = std::exchange(other.m_library, nullptr);
        m_image = std::exchange(other.m_image, nullptr);
    }
    return *this;
}

void IplPicture::SwapPixels(IplPicture& other)
{
    // The ownership flag travels with its buffer. Both pictures must hold an image, as neither
    // pointer is checked.
    std::swap(m_image->imageData, other.m_image->imageData);
    std::swap(m_image->ownsData, other.m_image->ownsData);
}

void IplPicture::Release()
{
    if (m_image)
        m_library->deallocate(m_image, IPL_IMAGE_ALL);
    m_image = nullptr;
    m_library = nullptr;
}

} // namespace qarn::clarifex
