#pragma once
// The search area: the rectangles the operator draws over the video window
// (320 x 240 units, the whole picture whatever its size) marked onto a grid
// of 16 x 16-unit cells, and that grid expanded to the picture's blocks of
// 16 x 16 pixels, which the analytics server watches.

#include <array>
#include <cstdint>
#include <vector>

namespace qarn::trovix {

// A drawn rectangle in window units; right and bottom exclusive.
struct AreaRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr int kGridColumns = 22;
constexpr int kGridRows = 18;

// 22 x 18 bytes, each 0 or 1, column-major: cell (c, r) is byte c * 18 + r.
struct GridCells {
    std::array<uint8_t, kGridColumns * kGridRows> bytes{};
    uint8_t At(int column, int row) const { return bytes[column * kGridRows + row]; }
};

// Marks the 20 x 15 grid over 320 x 240 units (`is320x240`), or the 22 x 18
// grid over 352 x 288 units, where the rectangles are first scaled from the
// window's 320 x 240 so that the marked cells cover the area drawn. Pictures
// 240 or 480 rows high use the top 15 rows of the 22-column grid: the
// window's height then stands for those rows (`rowsInUse`). A cell
// (16c, 16r, 16c + 15, 16r + 15) is marked when a rectangle meets it.
GridCells MarkGridCells(const std::vector<AreaRect>& rects, bool is320x240, int rowsInUse = kGridRows);

// The blocks of a width x height picture under the area, numbered from the
// bottom row upwards and left to right, in that order.
struct SearchBlocks {
    int columns = 0;
    int rows = 0;
    std::vector<int32_t> cells;
};
SearchBlocks BuildSearchBlocks(const std::vector<AreaRect>& rects, int width, int height);

} // namespace qarn::trovix
