#include "Viewer/skin/bitmaps/BrowsePicture.h"

#include <QPainter>

namespace {

const QColor kShadow(128, 128, 128);
const QColor kFace(192, 192, 192);
const QColor kLight(223, 223, 223);
const QColor kFolder(255, 204, 0);
const QColor kFolderEdge(128, 96, 0);

QList<QRgb> PictureColours()
{
    return { QColor(Qt::black).rgb(), kShadow.rgb(), kFace.rgb(), kLight.rgb(), QColor(Qt::white).rgb(),
        kFolder.rgb(), kFolderEdge.rgb() };
}

// An open folder of 10 x 7 pixels with its top-left corner at `at`.
void DrawFolder(QPainter& painter, QPoint at, const QColor& fill, const QColor& edge)
{
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRect(QRect(at + QPoint(0, 1), QSize(9, 6)));
    painter.drawRect(QRect(at, QSize(3, 1)));
}

// The raised (or pressed: sunken) frame of a small push button along `frame`.
void DrawButtonFrame(QPainter& painter, const QRect& frame, bool pressed)
{
    // Raised: white and light above and left, shadow and black below and
    // right; pressed: the shadow around a sunken face.
    painter.setPen(pressed ? Qt::black : Qt::white);
    painter.drawLine(frame.topLeft(), frame.topRight() - QPoint(1, 0));
    painter.drawLine(frame.topLeft(), frame.bottomLeft() - QPoint(0, 1));
    painter.setPen(pressed ? kShadow : kLight);
    painter.drawLine(frame.topLeft() + QPoint(1, 1), frame.topRight() + QPoint(-2, 1));
    painter.drawLine(frame.topLeft() + QPoint(1, 1), frame.bottomLeft() + QPoint(1, -2));
    painter.setPen(pressed ? Qt::white : Qt::black);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.setPen(pressed ? kLight : kShadow);
    painter.drawLine(frame.bottomLeft() + QPoint(1, -1), frame.bottomRight() + QPoint(-1, -1));
    painter.drawLine(frame.topRight() + QPoint(-1, 1), frame.bottomRight() + QPoint(-1, -1));
}

}  // namespace

QImage DrawBrowsePicture(BrowseLook look)
{
    QImage image(16, 13, QImage::Format_RGB32);
    image.fill(kFace);
    QPainter painter(&image);
    const bool pressed = look == BrowseLook::Pressed;
    DrawButtonFrame(painter, image.rect(), pressed);
    const QPoint folder = pressed ? QPoint(4, 3) : QPoint(3, 2);
    if (look == BrowseLook::Disabled) {
        // Etched: a white copy one pixel below right, the shadow on top.
        DrawFolder(painter, folder + QPoint(1, 1), Qt::white, Qt::white);
        DrawFolder(painter, folder, kFace, kShadow);
    } else {
        DrawFolder(painter, folder, kFolder, kFolderEdge);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, PictureColours(), Qt::ThresholdDither);
}

QImage DrawKeyboardButtonPicture(bool pressed)
{
    QImage image(22, 16, QImage::Format_RGB32);
    image.fill(kFace);
    QPainter painter(&image);
    DrawButtonFrame(painter, image.rect(), pressed);
    // A keyboard of 14 x 8 pixels: a dark case, two rows of keys and the
    // space bar.
    const QPoint at = pressed ? QPoint(5, 5) : QPoint(4, 4);
    painter.setPen(Qt::black);
    painter.setBrush(kShadow);
    painter.drawRect(QRect(at, QSize(13, 7)));
    painter.setPen(Qt::white);
    for (int row = 0; row < 2; ++row) {
        for (int x = 2; x <= 11; x += 3)
            painter.drawLine(at + QPoint(x, 2 + 2 * row), at + QPoint(x + 1, 2 + 2 * row));
    }
    painter.drawLine(at + QPoint(4, 6), at + QPoint(9, 6));
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, PictureColours(), Qt::ThresholdDither);
}
