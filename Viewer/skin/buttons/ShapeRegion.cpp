/*
 * Builds regions in two independent ways. One scans a picture row by row and collects the runs
 * that are not the key colour; the other turns each shape figure into a region and combines them
 * in list order.
 */
#include "Viewer/skin/buttons/ShapeRegion.h"

#include <QPainterPath>
#include <QPolygon>

#include <vector>

namespace qarn::skin {

QRegion RegionWithoutKeyColour(const QImage& picture, uint32_t key)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            // The top byte of the pixel is masked off but that of `key` is not, so a key with a
            // non-zero top byte matches no pixel.
            while (x < pixels.width() && (row[x] & 0xFFFFFFu) == key)
                ++x;
            const int start = x;
            while (x < pixels.width() && (row[x] & 0xFFFFFFu) != key)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // setRects() needs rectangles sorted by row and then column, neither overlapping nor touching
    // sideways. The scan produces them that way, since a key pixel separates two runs of a row.
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

namespace {

// The figure's right and bottom are exclusive, while this QRect constructor takes inclusive
// corners: left 0 and right 10 give a width of 10.
QRect Bounds(const CwUIObShapeFigure& figure)
{
    return QRect(QPoint(figure.left, figure.top), QPoint(figure.right - 1, figure.bottom - 1));
}

QRegion RoundedRegion(const CwUIObShapeFigure& figure)
{
    QPainterPath path;
    // The figure stores the full width and height of the corner ellipse; Qt wants the radii.
    path.addRoundedRect(Bounds(figure), figure.cornerWidth / 2.0, figure.cornerHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

// `made` tells a figure that yields no shape from one whose region is merely empty.
QRegion ShapeOf(const CwUIObShapeFigure& figure, bool& made)
{
    made = true;
    switch (figure.kind) {
    case CwUIObShapeFigure::Kind::Rectangle:
        return QRegion(Bounds(figure));
    case CwUIObShapeFigure::Kind::RoundRectangle:
        return RoundedRegion(figure);
    case CwUIObShapeFigure::Kind::Ellipse:
        return QRegion(Bounds(figure), QRegion::Ellipse);
    case CwUIObShapeFigure::Kind::Polygon:
        if (!figure.points.empty()) {
            QPolygon polygon;
            for (const ShapePoint& point : figure.points)
                polygon << QPoint(point.x, point.y);
            return QRegion(polygon, Qt::OddEvenFill);
        }
        break;
    case CwUIObShapeFigure::Kind::None:
        break;
    }
    made = false;
    return {};
}

} // namespace

QRegion RegionFromShapes(const ShapeList& shapes)
{
    QRegion region;
    for (const CwUIObShapeFigure& figure : shapes) {
        bool made = false;
        const QRegion shape = ShapeOf(figure, made);
        if (!made)
            continue;
        // Order matters: a cut removes only what earlier figures added, and a later figure can add
        // the area back.
        region = figure.Adds() ? region.united(shape) : region.subtracted(shape);
    }
    return region;
}

} // namespace qarn::skin
