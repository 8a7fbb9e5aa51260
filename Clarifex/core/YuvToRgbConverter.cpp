/*
 * Converts planar pictures to 24-bit ones in a single aligned buffer, through one of two display
 * routines fixed at construction. Prepare has to succeed before Convert gives anything but null,
 * and a later Prepare or Convert replaces what the buffer held.
 */
#include "Clarifex/core/YuvToRgbConverter.h"

#include "Viewer/display/Dither.h"

#include <cstring>
#include <new>

namespace qarn::clarifex {

namespace {

constexpr std::size_t kAlignment = 16;

bool DecideFast(YuvToRgbConverter::Routine routine)
{
    switch (routine) {
    case YuvToRgbConverter::Routine::Table:
        return false;
    case YuvToRgbConverter::Routine::Fast:
        return true;
    case YuvToRgbConverter::Routine::FromProcessor:
        break;
    }
    return CDither::HasMmx() != 0;
}

} // namespace

YuvToRgbConverter::YuvToRgbConverter(Routine routine) : m_fast(DecideFast(routine)) {}

int YuvToRgbConverter::Prepare(int width, int height)
{
    // The old buffer goes before the size is checked, so a failed call leaves none and earlier
    // buffer pointers are no longer valid.
    m_storage.reset();
    m_buffer = nullptr;
    m_capacity = 0;
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    m_storage.reset(new (std::nothrow) std::uint8_t[bytes + kAlignment]);
    if (!m_storage)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(m_storage.get());
    // An address ending in 8 moves up by 8; the outer remainder turns a step of 16 into 0 for one
    // already aligned. The extra 16 bytes allocated leave room for the shift.
    m_buffer = m_storage.get() + (kAlignment - address % kAlignment) % kAlignment;
    m_capacity = bytes;
    // Clears three bytes per pixel, the picture itself: for 320 x 240 that is 230400 of the 307200
    // bytes.
    std::memset(m_buffer, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return 1;
}

std::uint8_t* YuvToRgbConverter::Convert(int width, int height, int chromaRowLength, const YuvPlanes& planes,
                                         std::uint8_t** out)
{
    // Capacity is compared by area, so a buffer prepared for 640 x 240 also takes 320 x 480. The
    // positive checks come first, which keeps the casts to an unsigned type meaningful.
    const bool fits = m_buffer && planes.first && planes.second && planes.third && width > 0 && height > 0 &&
                      width % 2 == 0 &&
                      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 <= m_capacity;
    const bool routineTakes = !m_fast || (width % 8 == 0 && chromaRowLength >= width / 2);
    std::uint8_t* result = fits && routineTakes ? m_buffer : nullptr;
    if (result && m_fast)
        CDither::ConvertMmx(width, height, chromaRowLength, planes, result);
    else if (result)
        CDither::ConvertPlain(width, height, planes, result);
    if (out)
        *out = result;
    return result;
}

} // namespace qarn::clarifex
