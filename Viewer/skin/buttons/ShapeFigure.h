#pragma once
// A shape record from which a button's window region is combined: a
// rectangle, a rounded rectangle, an ellipse or a polygon, added to the
// region or cut away from it.

#include <cstdint>
#include <vector>

namespace qarn::skin {

struct ShapePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ShapePoint&) const = default;
};

class CwUIObShapeFigure {
public:
    enum class Kind : uint8_t { None = 0, Rectangle = 1, RoundRectangle = 2, Ellipse = 3, Polygon = 4 };
    // Mode 1 adds the shape; any other value cuts it away.
    static constexpr uint8_t kAdd = 1;

    CwUIObShapeFigure() = default;
    // Takes the kind and mode, and by kind the rectangle, the corner size or
    // the points; nothing more for a kind outside 1..4.
    void CopyFrom(const CwUIObShapeFigure& other);

    Kind kind = Kind::None;
    uint8_t mode = kAdd;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t cornerWidth = 0, cornerHeight = 0;
    std::vector<ShapePoint> points;

    bool Adds() const { return mode == kAdd; }
};

using ShapeList = std::vector<CwUIObShapeFigure>;

} // namespace qarn::skin
