#include "Viewer/skin/bitmaps/KeyboardPicture.h"

#include "Viewer/skin/keys/KeyTable.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QString Label(int key)
{
    switch (key) {
    case keys::kSpace: return {};
    case keys::kBackspace: return QStringLiteral("\u2190");
    case keys::kCapsLock: return QStringLiteral("Caps");
    case keys::kEnterTop: return {};
    case keys::kEnterBottom: return QStringLiteral("Enter");
    case keys::kShiftLeft:
    case keys::kShiftRight: return QStringLiteral("Shift");
    case keys::kLanguage: return QStringLiteral("Lang");
    default: return QString(QChar::fromLatin1(keys::kLayout[key]));
    }
}

QRect Rect(int key)
{
    const keys::KeyRect& r = keys::KeyRects()[key];
    return QRect(r.x, r.y, r.width, r.height);
}

// The outline of a key; Enter's two parts make one shape.
QPainterPath Outline(int key)
{
    QPainterPath path;
    path.addRect(QRectF(Rect(key)).adjusted(0.5, 0.5, -0.5, -0.5));
    return path;
}

void DrawKey(QPainter& painter, const QPainterPath& outline, const QString& label, const QRect& labelRect, bool pressed)
{
    const QColor face = pressed ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    painter.fillPath(outline, face);
    const QRect box = outline.boundingRect().toAlignedRect().adjusted(0, 0, -1, -1);
    const QColor topLeft = pressed ? Qt::black : Qt::white;
    const QColor bottomRight = pressed ? Qt::white : QColor(0x80, 0x80, 0x80);
    painter.setPen(topLeft);
    painter.drawPath(outline);
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.setPen(pressed ? Qt::white : Qt::black);
    painter.drawText(labelRect.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, label);
}

// Bitmaps of 16 colours: the picture keeps to the standard ones.
QImage ToSixteenColours(const QImage& image)
{
    const QList<QRgb> palette = { qRgb(0, 0, 0), qRgb(0x80, 0, 0), qRgb(0, 0x80, 0), qRgb(0x80, 0x80, 0),
        qRgb(0, 0, 0x80), qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80),
        qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0), qRgb(0xFF, 0xFF, 0), qRgb(0, 0, 0xFF), qRgb(0xFF, 0, 0xFF),
        qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF) };
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

QImage DrawKeyboardPicture(bool pressed)
{
    QImage image(keys::kPictureWidth, keys::kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    for (int key = 0; key < keys::kKeyCount; ++key) {
        if (key == keys::kEnterTop)
            continue;
        if (key == keys::kEnterBottom) {
            const QPainterPath outline = Outline(keys::kEnterTop).united(Outline(keys::kEnterBottom)).simplified();
            DrawKey(painter, outline, Label(key), Rect(key), pressed);
            continue;
        }
        DrawKey(painter, Outline(key), Label(key), Rect(key), pressed);
    }
    painter.end();
    return ToSixteenColours(image);
}
