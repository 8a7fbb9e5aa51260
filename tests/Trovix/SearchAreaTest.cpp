// The drawn area on the grid and on each picture size's blocks.

#include "Trovix/engine/SearchArea.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qarn::trovix;

int Marked(const GridCells& grid)
{
    int n = 0;
    for (uint8_t b : grid.bytes)
        n += b;
    return n;
}

TEST(GridCells, CellsAreFifteenUnitsWideWithRightAndBottomExclusive)
{
    struct {
        AreaRect rect;
        int marked;
    } const cases[] = {
        {{0, 0, 16, 16}, 1},  {{0, 0, 17, 17}, 4}, {{15, 0, 16, 16}, 0},
        {{0, 0, 0, 0}, 0},    {{300, 220, 320, 240}, 4}, {{0, 0, 320, 240}, 300},
    };
    for (const auto& c : cases) {
        const GridCells grid = MarkGridCells({c.rect}, true);
        EXPECT_EQ(Marked(grid), c.marked) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    const GridCells topLeft = MarkGridCells({{0, 0, 16, 16}}, true);
    EXPECT_EQ(topLeft.At(0, 0), 1);
    EXPECT_EQ(MarkGridCells({{0, 0, 17, 17}}, true).bytes[1 * 18 + 1], 1) << "column-major, 18 cells a column";
}

TEST(GridCells, WideGridCoversTheWholeWindowOnceScaled)
{
    const GridCells all = MarkGridCells({{0, 0, 320, 240}}, false);
    EXPECT_EQ(Marked(all), 22 * 18);
    EXPECT_EQ(all.At(21, 17), 1);
    // The bottom-right corner of the window is the bottom-right cell.
    const GridCells corner = MarkGridCells({{310, 232, 320, 240}}, false);
    EXPECT_EQ(Marked(corner), 1);
    EXPECT_EQ(corner.At(21, 17), 1);
}

TEST(SearchBlocks, TopLeftCellOfA704By576Picture)
{
    const SearchBlocks blocks = BuildSearchBlocks({{0, 0, 14, 13}}, 704, 576);
    EXPECT_EQ(blocks.cells, (std::vector<int32_t>{1496, 1497, 1540, 1541}));
}

TEST(SearchBlocks, EachPictureSizeAndItsBlockGrid)
{
    struct {
        int width, height, columns, rows;
    } const cases[] = {
        {320, 240, 20, 15}, {640, 240, 40, 15}, {640, 480, 40, 30}, {352, 288, 22, 18}, {704, 288, 44, 18},
        {704, 576, 44, 36}, {352, 240, 22, 15}, {704, 240, 44, 15}, {704, 480, 44, 30}, {720, 240, 45, 15},
        {720, 288, 45, 18}, {720, 480, 45, 30}, {720, 576, 45, 36},
    };
    for (const auto& c : cases) {
        const SearchBlocks all = BuildSearchBlocks({{0, 0, 320, 240}}, c.width, c.height);
        EXPECT_EQ(all.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(all.rows, c.rows) << c.width << "x" << c.height;
        ASSERT_EQ(all.cells.size(), size_t(c.columns * c.rows)) << c.width << "x" << c.height;
        EXPECT_EQ(all.cells.front(), 0);
        EXPECT_EQ(all.cells.back(), c.columns * c.rows - 1);
        // The left half of the window is the left half of the picture's
        // blocks (a block follows the cell under its centre).
        const SearchBlocks left = BuildSearchBlocks({{0, 0, 160, 240}}, c.width, c.height);
        const int leftColumns = (c.columns + (c.columns % 2 ? 0 : 1)) / 2;
        EXPECT_EQ(left.cells.size(), size_t(leftColumns * c.rows)) << c.width << "x" << c.height;
    }
}

// Pictures 240 or 480 rows high use 15 rows of the 22-column grid: the
// window's height is their 15 rows, so an area drawn over part of the
// window covers the same part of the picture.
TEST(SearchBlocks, PartialHeightAreasOnFifteenRowGrids)
{
    struct {
        int width, height;
        AreaRect rect;
        size_t count;
        int32_t first, last;
    } const cases[] = {
        // The bottom sixth of the window: the bottom three grid rows.
        {352, 240, {0, 200, 320, 240}, 3 * 22, 0, 65},
        {704, 240, {0, 200, 320, 240}, 3 * 44, 0, 131},
        {704, 480, {0, 200, 320, 240}, 6 * 44, 0, 263},
        // The top half: grid rows 0 to 7 (row 7 starts at 112 units).
        {352, 240, {0, 0, 320, 120}, 8 * 22, 154, 329},
        {704, 480, {0, 0, 320, 120}, 16 * 44, 616, 1319},
        // A band across the middle: grid rows 6 to 8.
        {352, 240, {0, 96, 320, 144}, 3 * 22, 132, 197},
        {704, 240, {0, 96, 320, 144}, 3 * 44, 264, 395},
    };
    for (const auto& c : cases) {
        const SearchBlocks blocks = BuildSearchBlocks({c.rect}, c.width, c.height);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " top " +
                                 std::to_string(c.rect.top) + " bottom " + std::to_string(c.rect.bottom);
        ASSERT_EQ(blocks.cells.size(), c.count) << name;
        EXPECT_EQ(blocks.cells.front(), c.first) << name;
        EXPECT_EQ(blocks.cells.back(), c.last) << name;
    }
}

TEST(SearchBlocks, NumberedFromTheBottomRowUp)
{
    // The top-left cell of a 320-wide picture is block (rows - 1) * columns.
    EXPECT_EQ(BuildSearchBlocks({{0, 0, 16, 16}}, 320, 240).cells, (std::vector<int32_t>{14 * 20}));
    // The bottom-left one is block 0.
    EXPECT_EQ(BuildSearchBlocks({{0, 224, 16, 240}}, 320, 240).cells, (std::vector<int32_t>{0}));
}

} // namespace
