#include "Trovix/engine/SearchArea.h"

#include <algorithm>

namespace qarn::trovix {

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
constexpr int kWideWidth = 352;

bool Meets(const AreaRect& a, const AreaRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Rounded outwards, so that a drawn edge never loses the cell it touches.
// The window's height is the grid rows in use: 18 rows of 288-high
// pictures, 15 of 240- and 480-high ones.
AreaRect ToWideGrid(const AreaRect& r, int rows)
{
    auto down = [](int v, int to, int from) { return v * to / from; };
    auto up = [](int v, int to, int from) { return (v * to + from - 1) / from; };
    const int height = 16 * rows;
    return {down(r.left, kWideWidth, kWindowWidth), down(r.top, height, kWindowHeight),
            up(r.right, kWideWidth, kWindowWidth), up(r.bottom, height, kWindowHeight)};
}

// How the picture's blocks take the marks of the grid.
struct Layout {
    bool is320x240 = true;
    int gridColumns = 20;
    int gridRows = 15;
    int blockColumns = 20;
    int blockRows = 15;
};

Layout LayoutFor(int width, int height)
{
    struct Row {
        int width, height;
        bool is320x240;
        int gridRows, blockColumns, blockRows;
    };
    static constexpr Row kSizes[] = {
        {352, 288, false, 18, 22, 18}, {704, 288, false, 18, 44, 18}, {704, 576, false, 18, 44, 36},
        {352, 240, false, 15, 22, 15}, {704, 240, false, 15, 44, 15}, {704, 480, false, 15, 44, 30},
        {720, 240, true, 15, 45, 15},  {720, 288, false, 18, 45, 18}, {720, 480, true, 15, 45, 30},
        {720, 576, false, 18, 45, 36},
    };
    for (const Row& r : kSizes) {
        if (r.width == width && r.height == height)
            return {r.is320x240, r.is320x240 ? 20 : 22, r.gridRows, r.blockColumns, r.blockRows};
    }
    if (width == 320)
        return {true, 20, 15, 20, 15};
    if (height == 240)
        return {true, 20, 15, 40, 15};
    return {true, 20, 15, 40, 30};
}

} // namespace

GridCells MarkGridCells(const std::vector<AreaRect>& rects, bool is320x240, int rowsInUse)
{
    GridCells grid;
    const int columns = is320x240 ? 20 : kGridColumns;
    const int rows = is320x240 ? 15 : std::clamp(rowsInUse, 1, kGridRows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const AreaRect cell{16 * c, 16 * r, 16 * c + 15, 16 * r + 15};
            const bool marked = std::any_of(rects.begin(), rects.end(), [&](const AreaRect& rect) {
                return Meets(is320x240 ? rect : ToWideGrid(rect, rows), cell);
            });
            grid.bytes[c * kGridRows + r] = marked ? 1 : 0;
        }
    }
    return grid;
}

SearchBlocks BuildSearchBlocks(const std::vector<AreaRect>& rects, int width, int height)
{
    const Layout layout = LayoutFor(width, height);
    const GridCells grid = MarkGridCells(rects, layout.is320x240, layout.gridRows);
    SearchBlocks out{layout.blockColumns, layout.blockRows, {}};
    // Each block takes the mark of the grid cell under its centre: the
    // picture's block grid is the drawn grid stretched over the same picture.
    auto marked = [&](int column, int row) {
        const int gc = (2 * column + 1) * layout.gridColumns / (2 * layout.blockColumns);
        const int gr = (2 * row + 1) * layout.gridRows / (2 * layout.blockRows);
        return grid.At(gc, gr) != 0;
    };
    for (int row = layout.blockRows - 1; row >= 0; --row) {
        for (int column = 0; column < layout.blockColumns; ++column) {
            if (marked(column, row))
                out.cells.push_back((layout.blockRows - 1 - row) * layout.blockColumns + column);
        }
    }
    return out;
}

} // namespace qarn::trovix
