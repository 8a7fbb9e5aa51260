#pragma once
// Draws the default skin's pictures: the background, the button strips
// (normal, hover, pressed, disabled) with their panel behind them, the
// slider parts, the digit strips and the small pictures the view uses.

#include "SkinGeometry.h"

#include <QImage>

namespace skinmaker {

QImage DrawBackground();
// Four cells side by side, each `size`, on the panel colour.
QImage DrawButtonStrip(const ButtonSpec& button);
QImage DrawSliderChannel(QSize size, bool vertical);
QImage DrawSliderThumb(QSize channel, bool vertical);
// Eleven cells: 0 to 9 and a colon.
QImage DrawDigitStrip(QSize cell, QColor color);
QImage DrawMenuIcon(Icon icon);
QImage DrawBanner(QSize size, const QString& text);
Icon ToolItemIcon(const char* item);

} // namespace skinmaker
