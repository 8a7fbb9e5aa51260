/*
 * Splits a text into the lines a skin element shows and paints them. DrawSkinText gets the lines
 * from SkinTextLines, which measures them with the metrics of the font they are drawn in; the
 * cutting is done by pixel width, not by character count.
 */
#include "Viewer/skin/qt/SkinTextOut.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace {

const QString kEllipsis = QStringLiteral("...");

// How many leading characters of `text` fit into `width`.
qsizetype FittingCount(const QString& text, const QFontMetrics& metrics, int width)
{
    // Measures the whole prefix each time instead of adding up single characters, so kerning
    // counts. A negative width gives 0.
    qsizetype count = 0;
    while (count < text.size() && metrics.horizontalAdvance(text.left(count + 1)) <= width)
        ++count;
    return count;
}

QString Shortened(const QString& text, const QFontMetrics& metrics, int width)
{
    // The width of the dots is taken off first. In a box narrower than the dots no text is left
    // and the dots alone are returned.
    return text.left(FittingCount(text, metrics, width - metrics.horizontalAdvance(kEllipsis))) + kEllipsis;
}

} // namespace

QColor ToQColor(SkinColor color)
{
    // Red is the lowest byte, as in a COLORREF: 0x0000FF gives pure red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QStringList SkinTextLines(const QString& text, const QFontMetrics& metrics, int width, int height)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(lines) <= width)
        return lines.split(QLatin1Char('\n'));
    // With a font height of 14, a box 27 high gets one shortened line and a box 28 high gets two.
    if (2 * metrics.height() > height)
        return { Shortened(lines, metrics, width) };
    const qsizetype fit = FittingCount(lines, metrics, width);
    QString second = QLatin1Char('-') + lines.mid(fit);
    if (metrics.horizontalAdvance(second) > width)
        second = Shortened(second, metrics, width);
    return { lines.left(fit), second };
}

void DrawSkinText(QPainter& painter, const SkinTextOut& element, const QString& text, bool shorten)
{
    const SkinRect& rect = element.Rect();
    const QFontMetrics metrics(element.font);
    const QStringList lines = shorten ? SkinTextLines(text, metrics, rect.Width(), rect.Height()) : QStringList { text };
    // A negative size is a character height: lines still go downwards.
    const int lineStep = std::abs(element.fontSize) + 4;
    painter.save();
    painter.setFont(element.font);
    painter.setPen(ToQColor(element.fontColor));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int top = rect.top + lineStep * static_cast<int>(i);
        if (!element.transparent)
            painter.fillRect(rect.left, top, metrics.horizontalAdvance(lines[i]), metrics.height(),
                ToQColor(element.backColor));
        // drawText takes the baseline, so the ascent is added to put the line's upper edge at
        // `top`.
        painter.drawText(rect.left, top + metrics.ascent(), lines[i]);
    }
    painter.restore();
}
