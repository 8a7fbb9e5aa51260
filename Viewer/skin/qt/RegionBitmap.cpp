/*
 * Holds one picture and derives a window shape from its pixels. Region compares every pixel in the
 * requested area with the cut colour and gathers the rest into row rectangles; SetWindowShape then
 * applies such a region as a widget's mask.
 */
#include "Viewer/skin/qt/RegionBitmap.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

SkinColor ToSkinColor(QRgb rgb)
{
    // QRgb keeps red in the high colour byte and SkinColor in the lowest: 0xFFFF8000 becomes
    // 0x000080FF, with the alpha dropped.
    return static_cast<SkinColor>(qRed(rgb)) | (static_cast<SkinColor>(qGreen(rgb)) << 8)
        | (static_cast<SkinColor>(qBlue(rgb)) << 16);
}

} // namespace

bool CRegionBitmap::LoadResource(unsigned id, const BitmapResourceLoader& loader)
{
    m_image = loader(id);
    return !m_image.isNull();
}

bool CRegionBitmap::LoadFile(const QString& path)
{
    m_image = LoadBitmapFile(path);
    return !m_image.isNull();
}

SkinColor CRegionBitmap::Pixel(int x, int y) const
{
    if (!m_image.valid(x, y))
        return 0;
    return ToSkinColor(m_image.pixel(x, y));
}

QRegion CRegionBitmap::Region(SkinColor cut, int width, int height) const
{
    // After this conversion each pixel is one 32-bit QRgb, which the cast of the scan line below
    // requires.
    const QImage picture = m_image.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(width, picture.width());
    const int h = std::min(height, picture.height());
    std::vector<QRect> runs;
    // Rows top down: a region takes its rectangles sorted by rows.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w;) {
            if (ToSkinColor(row[x]) == cut) {
                ++x;
                continue;
            }
            // In a row 6 wide with the cut colour at columns 0, 1 and 5, this adds one rectangle
            // at x = 2 with width 3.
            const int start = x;
            while (x < w && ToSkinColor(row[x]) != cut)
                ++x;
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

void CRegionBitmap::Draw(QPainter& painter, int x, int y) const
{
    painter.drawImage(x, y, m_image);
}

bool CRegionBitmap::Save(const QString& path) const
{
    return m_image.save(path, "BMP");
}

void SetWindowShape(QWidget& window, const QRegion& shape)
{
    // One pixel above and left of the window: a mask that holds no pixel of it.
    window.setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
}
