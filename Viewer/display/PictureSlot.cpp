/*
 * Passes one picture between threads by deep copy. Fill and Take both copy under the lock, so
 * neither side holds pointers into the slot's memory, and a later Fill replaces the picture.
 */
#include "Viewer/display/PictureSlot.h"

#include <cstring>

namespace {

std::unique_ptr<std::uint8_t[]> CopyPlane(const std::uint8_t* plane, std::size_t bytes)
{
    // The new bytes start at zero, so a null plane becomes a zeroed one and the copy still counts
    // as holding a picture.
    auto copy = std::make_unique<std::uint8_t[]>(bytes);
    if (plane)
        std::memcpy(copy.get(), plane, bytes);
    return copy;
}

} // namespace

void PictureCopy::CopyFrom(const YuvPlanes& planes, std::uint16_t pictureWidth, std::uint16_t pictureHeight)
{
    const std::size_t lumaBytes = static_cast<std::size_t>(pictureWidth) * pictureHeight;
    luma = CopyPlane(planes.first, lumaBytes);
    // Chroma is halved both ways: 176 x 144 has 25344 luma bytes and 6336 per chroma plane.
    cb = CopyPlane(planes.second, lumaBytes / 4);
    cr = CopyPlane(planes.third, lumaBytes / 4);
    width = pictureWidth;
    height = pictureHeight;
}

void PictureSlot::Fill(const YuvPlanes& planes, std::uint16_t width, std::uint16_t height, std::int32_t value)
{
    std::lock_guard lock(m_lock);
    m_picture.CopyFrom(planes, width, height);
    m_picture.value = value;
}

bool PictureSlot::Take(PictureCopy& out)
{
    std::lock_guard lock(m_lock);
    if (m_picture.IsEmpty())
        return false;
    // The slot keeps its picture, so it can be taken again.
    out.CopyFrom(m_picture.Planes(), m_picture.width, m_picture.height);
    out.value = m_picture.value;
    return true;
}

void PictureSlot::Clear()
{
    std::lock_guard lock(m_lock);
    m_picture = PictureCopy{};
}

bool PictureSlot::HasPicture()
{
    std::lock_guard lock(m_lock);
    return !m_picture.IsEmpty();
}
