/*
 * Replaces three fixed greys of a picture with palette colours. Mapped decides for one colour, and
 * MapThreeDColours applies it to a copy, so the picture passed in stays unchanged.
 */
#include "Viewer/skin/qt/ThreeDColours.h"

namespace {

QRgb Mapped(QRgb colour, const QPalette& palette)
{
    // The alpha byte is masked off, so a grey matches at any alpha.
    switch (colour & 0x00FFFFFFu) {
    case 0x808080u:
        return palette.color(QPalette::Dark).rgb();
    case 0xC0C0C0u:
        return palette.color(QPalette::Button).rgb();
    case 0xDFDFDFu:
        return palette.color(QPalette::Midlight).rgb();
    default:
        return colour;
    }
}

}  // namespace

QImage MapThreeDColours(const QImage& picture, const QPalette& palette)
{
    if (picture.format() == QImage::Format_Indexed8) {
        QImage mapped = picture;
        QList<QRgb> colours = mapped.colorTable();
        for (QRgb& colour : colours)
            colour = Mapped(colour, palette);
        mapped.setColorTable(colours);
        return mapped;
    }
    // Gives each pixel the size of one QRgb, which the cast below relies on.
    QImage mapped = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < mapped.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
        for (int x = 0; x < mapped.width(); ++x)
            line[x] = Mapped(line[x], palette);
    }
    return mapped;
}
