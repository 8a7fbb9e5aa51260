/*
 * Draws a one-pixel frame from four filled strips, and nothing for an empty rectangle.
 */
#include "Viewer/playback/qt/TimeLinePainting.h"

namespace qarn::playback {

void Draw3dFrame(QPainter& painter, const QRect& rect, uint32_t topLeft, uint32_t bottomRight)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int right = rect.x() + rect.width() - 1;
    const int bottom = rect.y() + rect.height() - 1;
    // The top and left strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    painter.fillRect(rect.x(), rect.y(), rect.width() - 1, 1, QColorOf(topLeft));
    painter.fillRect(rect.x(), rect.y(), 1, rect.height() - 1, QColorOf(topLeft));
    painter.fillRect(right, rect.y(), 1, rect.height(), QColorOf(bottomRight));
    painter.fillRect(rect.x(), bottom, rect.width(), 1, QColorOf(bottomRight));
}

} // namespace qarn::playback
