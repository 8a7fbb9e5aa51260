/*
 * Paints the on-screen keyboard as one bitmap, with the keys either all up or all pressed, from
 * the rectangles and characters of the shared key table. DrawKeyboardPicture walks the key
 * indexes, picks label and font for the chosen label set, and DrawKey fills, bevels and letters
 * the shape. Painting is done in RGB32 and reduced to a fixed palette at the end. The painter's
 * font and pen carry over from step to step, so the order of calls matters.
 */
#include "Viewer/skin/bitmaps/KeyboardPicture.h"

#include "Viewer/skin/keys/KeyTable.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The jamo of the letters a..z by the two-set layout.
const QString kJamo = QStringLiteral("ㅁㅠㅊㅇㄷㄹㅎㅗㅑㅓㅏㅣㅡㅜㅐㅔㅂㄱㄴㅅㅕㅍㅈㅌㅛㅋ");

// The two label sets other than Viewer replace just the right Shift and language keys; everything
// else falls through to the common switch. Its default case indexes kLayout directly, so a key
// with no case of its own needs an entry there.
QString Label(int key, KeyboardLabels labels)
{
    if (labels != KeyboardLabels::Viewer) {
        switch (key) {
        case keys::kShiftRight: return QStringLiteral("Shift Lock");
        case keys::kLanguage: return labels == KeyboardLabels::Korean ? QStringLiteral("한/영") : QStringLiteral("Alt");
        default: break;
        }
    }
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
    // The half-pixel inset puts the outline on pixel centres: a key 20 wide at x 0 gets edges at
    // 0.5 and 19.5, inside its own rectangle.
    path.addRect(QRectF(Rect(key)).adjusted(0.5, 0.5, -0.5, -0.5));
    return path;
}

// A letter key of the Korean copy: the letter small in the corner, the jamo
// in the middle.
QString JamoOf(int key)
{
    // The range test comes first because keys from kSpace on are not looked up as letters. The
    // offset from 'A' picks the jamo: 'Q' is 16, which gives ㅂ.
    const char c = key >= 0 && key < keys::kSpace ? keys::kLayout[key] : 0;
    return c >= 'A' && c <= 'Z' ? kJamo.mid(c - 'A', 1) : QString();
}

void DrawKey(QPainter& painter, const QPainterPath& outline, const QString& label, const QRect& labelRect, bool pressed)
{
    const QColor face = pressed ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    painter.fillPath(outline, face);
    // For Enter this box spans both joined parts, so the bottom and right lines follow the whole
    // shape's bounds.
    const QRect box = outline.boundingRect().toAlignedRect().adjusted(0, 0, -1, -1);
    const QColor topLeft = pressed ? Qt::black : Qt::white;
    const QColor bottomRight = pressed ? Qt::white : QColor(0x80, 0x80, 0x80);
    painter.setPen(topLeft);
    painter.drawPath(outline);
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    // This pen stays set after the return; the Korean copy's corner letter is drawn with it.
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
    // AvoidDither makes in-between shades, such as smoothed text edges, snap to a palette entry
    // instead of a dot pattern. The key greys 0x80 and 0xC0 are entries themselves and come
    // through unchanged. The image still uses 8 bits a pixel, with a table of 16 colours.
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

QImage DrawKeyboardPicture(bool pressed, KeyboardLabels labels)
{
    QImage image(keys::kPictureWidth, keys::kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    for (int key = 0; key < keys::kKeyCount; ++key) {
        // The top part is drawn together with kEnterBottom; drawing it alone would leave a seam
        // across Enter.
        if (key == keys::kEnterTop)
            continue;
        if (key == keys::kEnterBottom) {
            // As each outline is inset by half a pixel, rectangles that merely touch would stay
            // two shapes; they must overlap to merge. The label is centred in the lower part.
            const QPainterPath outline = Outline(keys::kEnterTop).united(Outline(keys::kEnterBottom)).simplified();
            DrawKey(painter, outline, Label(key, labels), Rect(key), pressed);
            continue;
        }
        const bool korean = labels == KeyboardLabels::Korean;
        const QString jamo = korean ? JamoOf(key) : QString();
        // Hangul in the Korean font, everything else as on the other copies.
        QFont hangul = font;
        hangul.setFamily(QStringLiteral("NanumGothic"));
        if (jamo.isEmpty()) {
            // The Korean language key has no jamo but its label contains Hangul, so it needs that
            // font too.
            painter.setFont(korean && key == keys::kLanguage ? hangul : font);
            DrawKey(painter, Outline(key), Label(key, labels), Rect(key), pressed);
            painter.setFont(font);
            continue;
        }
        painter.setFont(hangul);
        // Moving the left and top edges in by 4 shifts the centred jamo about 2 pixels right and
        // down, leaving the corner for the letter.
        DrawKey(painter, Outline(key), jamo, Rect(key).adjusted(4, 4, 0, 0), pressed);
        QFont small = font;
        small.setPixelSize(8);
        painter.setFont(small);
        // Drawn after DrawKey, whose fill would cover it, and shifted by the same pixel as the
        // jamo when pressed.
        painter.drawText(Rect(key).adjusted(3, 1, 0, 0).translated(pressed ? 1 : 0, pressed ? 1 : 0),
            Qt::AlignLeft | Qt::AlignTop, Label(key, labels));
        painter.setFont(font);
    }
    painter.end();
    return ToSixteenColours(image);
}
