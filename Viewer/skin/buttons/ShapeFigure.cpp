/*
 * Copies a shape record, taking only the geometry that its kind uses.
 */
#include "Viewer/skin/buttons/ShapeFigure.h"

namespace qarn::skin {

void CwUIObShapeFigure::CopyFrom(const CwUIObShapeFigure& other)
{
    kind = other.kind;
    mode = other.mode;
    // Fields the kind does not use keep their old values: an ellipse copied over a polygon leaves
    // the old points in place.
    switch (other.kind) {
    case Kind::Rectangle:
    case Kind::Ellipse:
        left = other.left, top = other.top, right = other.right, bottom = other.bottom;
        break;
    case Kind::RoundRectangle:
        left = other.left, top = other.top, right = other.right, bottom = other.bottom;
        cornerWidth = other.cornerWidth, cornerHeight = other.cornerHeight;
        break;
    case Kind::Polygon:
        points = other.points;
        break;
    case Kind::None:
        break;
    }
}

} // namespace qarn::skin
