#pragma once
// Drawing helpers of the playback windows: colours kept as 0x00BBGGRR and
// the three-dimensional frames of the system's controls.

#include <QColor>
#include <QPainter>
#include <QRect>

#include <cstdint>

namespace qarn::playback {

inline QColor QColorOf(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
        static_cast<int>(colour >> 16 & 0xFF));
}

// Top and left edges in one colour, right and bottom edges in the other,
// all inside `rect` (right and bottom lie outside it).
void Draw3dFrame(QPainter& painter, const QRect& rect, uint32_t topLeft, uint32_t bottomRight);

// A rectangle given by its edges, right and bottom outside it.
inline QRect EdgeRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace qarn::playback
