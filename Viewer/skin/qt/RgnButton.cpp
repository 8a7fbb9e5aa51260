/*
 * Paints a rounded button with a blue gradient and a centred caption; its setters only store
 * values and ask for a repaint.
 */
#include "Viewer/skin/qt/RgnButton.h"

#include <QPainter>
#include <QPainterPath>

void CRgnButton::SetCorners(int width, int height)
{
    m_cornerWidth = width;
    m_cornerHeight = height;
    update();
}

void CRgnButton::SetBackColor(QColor color)
{
    m_back = color;
    update();
}

void CRgnButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect whole = rect();
    const QRect shape = isDown() && isEnabled() ? whole.translated(1, 1) : whole;
    // Filled before the clip is set, so the corners and the strip uncovered by the pressed shift
    // show m_back.
    painter.fillRect(whole, m_back);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(shape), m_cornerWidth / 2.0, m_cornerHeight / 2.0);
    painter.setClipPath(rounded);
    // 64 shades of blue, row j taking shade j * 63 / height.
    const int h = shape.height();
    for (int j = 0; j < h; ++j) {
        // At height 64 the blue runs from 255 in row 0 to 255 - 4 * 62 = 7 in row 63.
        const int shade = j * 63 / h;
        painter.fillRect(shape.left(), shape.top() + j, shape.width(), 1, QColor(0, 0, 255 - 4 * shade));
    }
    if (!text().isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
