/*
 * Converts pictures between blue-green-red byte rows and PNG files, and between the two row
 * orders. SavePng turns a copy top-down before it swaps the colours for QImage; LoadPng swaps them
 * back and delivers top-down rows.
 */
#include "tools/enhance/PictureFiles.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

BgrPicture Turned(const BgrPicture& picture, bool bottomUp)
{
    if (picture.bottomUp == bottomUp)
        return picture;
    // The copy sets size and buffer; each row is then overwritten with its mirror, so of 4 rows,
    // row 0 receives row 3. The source is left untouched.
    BgrPicture out = picture;
    out.bottomUp = bottomUp;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(out.bytes.data() + static_cast<std::size_t>(y) * row,
                    picture.bytes.data() + static_cast<std::size_t>(picture.height - 1 - y) * row, row);
    return out;
}

} // namespace

BgrPicture TopDown(const BgrPicture& picture)
{
    return Turned(picture, false);
}

BgrPicture BottomUp(const BgrPicture& picture)
{
    return Turned(picture, true);
}

bool SavePng(const BgrPicture& picture, const std::string& path)
{
    const BgrPicture rows = TopDown(picture);
    QImage image(rows.width, rows.height, QImage::Format_RGB888);
    for (int y = 0; y < rows.height; ++y) {
        const unsigned char* in = rows.bytes.data() + static_cast<std::size_t>(y) * rows.width * 3;
        // QImage pads its rows to 4 bytes, so its rows are reached through scanLine: a width of 5
        // takes 15 bytes here but 16 there.
        unsigned char* out = image.scanLine(y);
        for (int x = 0; x < rows.width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return image.save(QString::fromStdString(path), "PNG");
}

BgrPicture LoadPng(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    BgrPicture picture;
    if (image.isNull())
        return picture;
    // Brings every PNG format, also grey or with alpha, to the three bytes per pixel that the loop
    // below reads.
    image = image.convertToFormat(QImage::Format_RGB888);
    picture.width = image.width();
    picture.height = image.height();
    picture.bytes.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* in = image.constScanLine(y);
        unsigned char* out = picture.bytes.data() + static_cast<std::size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return picture;
}
