/*
 * Supplies the colour list for a picture: its own table where it has one of fitting size,
 * otherwise a fixed set built by arithmetic.
 */
#include "Viewer/skin/dialogs/SplashPalette.h"

QList<QRgb> HalftonePalette()
{
    QList<QRgb> palette = { qRgb(0, 0, 0), qRgb(0x80, 0, 0), qRgb(0, 0x80, 0), qRgb(0x80, 0x80, 0), qRgb(0, 0, 0x80),
        qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0xC0, 0xDC, 0xC0),
        qRgb(0xA6, 0xCA, 0xF0), qRgb(0xFF, 0xFB, 0xF0), qRgb(0xA0, 0xA0, 0xA4), qRgb(0x80, 0x80, 0x80),
        qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0), qRgb(0xFF, 0xFF, 0), qRgb(0, 0, 0xFF), qRgb(0xFF, 0, 0xFF),
        qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF) };
    // Six levels 0x33 apart run from 0 to 0xFF per channel, giving 216 entries with blue changing
    // fastest.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 0x33, g * 0x33, b * 0x33));
    for (int k = 1; k <= 20; ++k) {
        // Dividing by 21 leaves out black and white, which the list already has: k = 1 gives 12
        // and k = 20 gives 242.
        const int grey = k * 0xFF / 21;
        palette.append(qRgb(grey, grey, grey));
    }
    return palette;
}

QList<QRgb> SplashPalette(const QImage& picture)
{
    if (picture.colorCount() > 0 && picture.colorCount() <= 256)
        return picture.colorTable();
    return HalftonePalette();
}
