/*
 * Paints the start-up picture in full colour and then reduces it to a fixed table of 256 colours.
 * Mix() supplies the steps from which PictureColours() builds that table. DrawSplashPicture()
 * paints the background first and the frame, lens and text over it. The gradient's end colours are
 * shared by the painting and the table, so they change together.
 */
#include "Viewer/skin/bitmaps/SplashPicture.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor kTop(0x10, 0x28, 0x50);
const QColor kBottom(0x40, 0x70, 0xA8);

// Step 0 gives `a` and step `steps` - 1 gives `b`, so `steps` must be at least 2. From red 16 to
// red 64, step 96 of 192 gives 16 + 48 * 96 / 191 = 40.
QColor Mix(const QColor& a, const QColor& b, int step, int steps)
{
    auto channel = [&](int x, int y) { return x + (y - x) * step / (steps - 1); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// 256 colours: the background's gradient in fine steps, then the lens and
// the ramp from the background to white that the text's edges need.
QList<QRgb> PictureColours()
{
    // The three ramps must not exceed the 256 entries of an 8-bit index: 192 + 32 + 32 fills it
    // exactly.
    QList<QRgb> colours;
    for (int k = 0; k < 192; ++k)
        colours.append(Mix(kTop, kBottom, k, 192).rgb());
    for (int k = 0; k < 32; ++k)
        colours.append(Mix(QColor(0x18, 0x18, 0x20), QColor(0x50, 0x90, 0xD0), k, 32).rgb());
    for (int k = 0; k < 32; ++k)
        colours.append(Mix(QColor(0x28, 0x4C, 0x7C), Qt::white, k, 32).rgb());
    return colours;
}

}  // namespace

QImage DrawSplashPicture()
{
    QImage image(555, 292, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, kTop);
    sky.setColorAt(1, kBottom);
    painter.fillRect(image.rect(), sky);
    painter.setPen(QPen(QColor(0xE0, 0xE8, 0xF0), 3));
    // drawRect() puts the far lines at x + width, so 9 is taken off there to match the margin of
    // 8: 8 + 538 = 546, and the last column is 554.
    painter.drawRect(image.rect().adjusted(8, 8, -9, -9));
    // A camera lens beside the title.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x18, 0x18, 0x20));
    painter.drawEllipse(QPoint(110, 146), 56, 56);
    painter.setBrush(QColor(0x50, 0x90, 0xD0));
    painter.drawEllipse(QPoint(110, 146), 26, 26);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(190, 90, 355, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Recording Viewer"));
    QFont subtitle(QStringLiteral("Sans Serif"));
    subtitle.setPixelSize(18);
    painter.setFont(subtitle);
    painter.drawText(QRect(192, 150, 340, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Loading..."));
    painter.end();
    // Threshold dithering takes the nearest table colour for each pixel, without a dot pattern.
    return image.convertToFormat(QImage::Format_Indexed8, PictureColours(), Qt::ThresholdDither);
}
