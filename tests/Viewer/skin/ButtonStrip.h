#pragma once
// The picture strip of the skinned-button tests: cells of 30 x 20 in four
// plain colours, so that the shown cell is read from one pixel.

#include <QColor>
#include <QImage>

namespace skintest {

inline const QColor kCells[] = { Qt::red, Qt::green, Qt::blue, Qt::gray };

// A strip of `count` cells, cell k in kCells[k].
inline QImage Strip(int count)
{
    QImage strip(30 * count, 20, QImage::Format_RGB32);
    for (int k = 0; k < count; ++k)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                strip.setPixel(30 * k + x, y, kCells[k].rgb());
    return strip;
}

} // namespace skintest
