#pragma once
// Window regions of the shaped buttons: from a picture without its key
// colour, and from a list of shape figures.

#include "Viewer/skin/buttons/ShapeFigure.h"

#include <QImage>
#include <QRegion>

#include <cstdint>

namespace qarn::skin {

// Every run of pixels of a row whose 0x00RRGGBB value differs from `key`,
// as a rectangle one pixel high, united.
QRegion RegionWithoutKeyColour(const QImage& picture, uint32_t key);

// The figures in order, each added or cut away by its mode; polygons without
// points and unknown kinds are skipped.
QRegion RegionFromShapes(const ShapeList& shapes);

} // namespace qarn::skin
