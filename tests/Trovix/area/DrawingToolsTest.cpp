/*
 * Drives the drawing board with short mouse scripts over a fake window and checks the rectangles
 * that result, the selection, the cursor and the counts of captures and redraws. Scripts pass
 * through Board, which turns each step into a tool choice or a mouse event; the board then calls
 * back into FakeSurface, whose counters the tests read. Other tests call the rectangle class
 * directly for its handles, hit tests and position limits. The last one feeds drawn rectangles to
 * the grid marking and counts the cells it sets.
 */
#include "Trovix/area/DrawTools.h"

#include "Trovix/engine/SearchArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qarn::trovix;
using namespace qarn::trovix::area;

// A window at zoom level 0 (or halved, for a zoomed one) that counts what the tools ask of it.
struct FakeSurface : IDrawSurface {
    bool capture = false;
    int captures = 0;
    // Goes up on each release call, even when nothing was captured, so it can run ahead of
    // captures.
    int releases = 0;
    int redraws = 0;
    int scale = 1;
    DrawCursor cursor = DrawCursor::Arrow;
    // Integer division cuts towards zero: at scale 2 the client point 20,40 becomes 10,20, and
    // 21,41 gives the same.
    DocPoint ClientToDoc(DocPoint client) const override { return { client.x / scale, client.y / scale }; }
    void SetCapture() override { capture = true, ++captures; }
    void ReleaseCapture() override { capture = false, ++releases; }
    bool HasCapture() const override { return capture; }
    void SetCursor(DrawCursor c) override { cursor = c; }
    void SetFocus() override {}
    void Redraw() override { ++redraws; }
};

// One mouse script: the tool letter, then events. "S" Square, "B" Block,
// "M" Move, "D" Delete; "d x y" press, "m x y" move, "u x y" release,
// a leading "+" holds shift.
struct Board {
    // Must stay declared before board, because members are built in this order and board takes the
    // surface in its constructor.
    FakeSurface surface;
    CDrawingBoard board { surface };
    // Editing is switched on here for all scripts; a test of the locked state turns it off
    // afterwards.
    Board() { board.SetEditEnabled(true); }

    // Splits the script at semicolons and runs the steps in order. The board keeps its tool,
    // rectangles and selection between calls, so a test can look at the state and then go on with
    // a second Run.
    void Run(const std::string& script)
    {
        size_t at = 0;
        while (at < script.size()) {
            const size_t end = script.find(';', at);
            Step(script.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? script.size() : end + 1;
        }
    }
    void Step(std::string step)
    {
        // The blank after a semicolon has to go first: %c does not skip white space and would read
        // the blank as the step's letter.
        while (!step.empty() && step.front() == ' ')
            step.erase(0, 1);
        uint32_t flags = 0;
        if (!step.empty() && step.front() == '+') {
            // Shift holds for this one step, so a shifted click needs the plus sign on both its
            // press and its release.
            flags = kShiftFlag;
            step.erase(0, 1);
        }
        char kind = 0;
        int x = 0, y = 0;
        // A tool letter alone gives 1 and an event gives 3. Less than 1 means an empty step, such
        // as the one after a closing semicolon, and is passed over.
        if (std::sscanf(step.c_str(), "%c %d %d", &kind, &x, &y) < 1)
            return;
        switch (kind) {
        case 'S': board.UseTool(DrawShape::Square); break;
        case 'B': board.UseTool(DrawShape::Block); break;
        case 'M': board.UseTool(DrawShape::Move); break;
        case 'D': board.UseTool(DrawShape::Delete); break;
        case 'd': board.OnLButtonDown(flags, { x, y }); break;
        case 'm': board.OnMouseMove(flags, { x, y }); break;
        case 'u': board.OnLButtonUp(flags, { x, y }); break;
        // FAIL returns from Step alone, which must therefore stay a void function; Run goes on
        // with the next step and the test is marked as failed.
        default: FAIL() << "bad step " << step;
        }
    }
    // Writes each rectangle as left, top, right, bottom with a blank after it, the last one
    // included, which is why the expected strings end in a blank.
    std::string Rects() const
    {
        std::string out;
        for (const AreaRect& r : board.Rects())
            out += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + " ";
        return out;
    }
};

TEST(DrawingTools, MouseScripts)
{
    struct Case {
        const char* name;
        const char* script;
        const char* rects;
        // How many rectangles are still selected once the whole script has run.
        size_t selected;
    };
    // The document is 320 by 240 units and a block cell 16 by 16. The point 37,50 lies in column
    // 37 / 16 = 2 and row 50 / 16 = 3, so the block runs from 32,48 to 47,63. A moved rectangle
    // keeps its size at the border: 50 by 30 pushed far to the bottom right ends at
    // 270,210,320,240. A drawn or handle-dragged one has the crossing edge cut instead. In the
    // shift case the last drag goes from 20,20 to 25,22, so both rectangles shift by 5,2.
    const Case cases[] = {
        { "square drag", "S; d 10 20; m 30 40; m 50 60; u 50 60", "10,20,50,60 ", 0 },
        { "square drag up-left is normalised on release", "S; d 50 60; m 20 30; u 20 30", "20,30,50,60 ", 0 },
        { "square click leaves an unselected empty rectangle", "S; d 40 40; u 40 40", "40,40,40,40 ", 0 },
        { "square drag past the edge stops at the border", "S; d 300 200; m 400 300; u 400 300", "300,200,320,240 ", 0 },
        { "block snaps to its cell", "B; d 37 50; u 37 50", "32,48,47,63 ", 0 },
        { "block twice in a cell adds a duplicate", "B; d 37 50; u 37 50; d 40 60; u 40 60", "32,48,47,63 32,48,47,63 ", 0 },
        { "move keeps the size at the edge",
            "S; d 10 10; m 60 40; u 60 40; M; d 30 20; m 0 0; m -40 -30; u -40 -30", "0,0,50,30 ", 0 },
        { "move past bottom-right", "S; d 10 10; m 60 40; u 60 40; M; d 30 20; m 400 400; u 400 400",
            "270,210,320,240 ", 0 },
        { "handle drag past the edge stops that edge",
            "S; d 100 100; m 150 150; u 150 150; M; d 120 120; u 120 120; d 150 150; m 400 125; u 400 125",
            "100,100,320,125 ", 0 }, // released off the rectangle: nothing stays selected
        { "handle wins over the rectangle under it",
            "S; d 100 100; m 150 150; u 150 150; S; d 140 140; m 200 200; u 200 200; M; d 170 170; u 170 170; "
            "d 201 201; m 210 190; u 210 190",
            "100,100,150,150 140,140,210,190 ", 1 },
        { "shift adds to the selection and the drag moves both",
            "S; d 10 10; m 30 30; u 30 30; S; d 100 100; m 130 130; u 130 130; M; d 20 20; u 20 20; "
            "+d 115 115; +u 115 115; d 20 20; m 25 22; u 25 22",
            "15,12,35,32 105,102,135,132 ", 2 },
        { "press on empty space and release over a rectangle selects it",
            "S; d 10 10; m 30 30; u 30 30; M; d 200 200; m 20 20; u 20 20", "10,10,30,30 ", 1 },
        { "delete removes every rectangle under the point",
            "B; d 5 5; u 5 5; S; d 0 0; m 20 20; u 20 20; S; d 2 2; m 9 9; u 9 9; S; d 100 100; m 120 120; "
            "u 120 120; D; d 6 6; u 6 6",
            "100,100,120,120 ", 0 },
        { "delete on empty space changes nothing", "B; d 5 5; u 5 5; D; d 200 200; u 200 200", "0,0,15,15 ", 0 },
        { "delete tool press and move do nothing", "D; d 5 5; m 10 10", "", 0 },
    };
    for (const Case& c : cases) {
        // A new board for each case, since rectangles, tool and selection would otherwise carry
        // over.
        Board b;
        b.Run(c.script);
        EXPECT_EQ(b.Rects(), c.rects) << c.name;
        EXPECT_EQ(b.board.Selection().size(), c.selected) << c.name;
        // Holds for the last case too, which has no release step: a press with the delete tool
        // must not take the capture in the first place.
        EXPECT_FALSE(b.surface.capture) << c.name;
    }
}

// With editing off, presses and moves must leave no trace, but a button release still gives the
// capture back, so that switching editing off in the middle of a drag cannot leave the mouse
// captured.
TEST(DrawingTools, EditingOffChangesNothingButReleasesTheCapture)
{
    Board b;
    b.Run("S; d 10 10; m 40 40; u 40 40");
    b.board.SetEditEnabled(false);
    // Read after the switch, so that a redraw asked for by SetEditEnabled itself would not count
    // against the script.
    const int redraws = b.surface.redraws;
    b.Run("S; d 100 100; m 140 140; u 140 140; M; d 20 20; m 60 60; u 60 60; D; d 20 20; u 20 20");
    EXPECT_EQ(b.Rects(), "10,10,40,40 ");
    EXPECT_EQ(b.surface.redraws, redraws);
    EXPECT_EQ(b.surface.captures, 1);
    // One release from the square drawn while editing was on, and one for each of the three button
    // releases in the locked script.
    EXPECT_EQ(b.surface.releases, 1 + 3);
}

TEST(DrawingTools, DeleteRedrawsEvenOverEmptySpace)
{
    Board b;
    b.Run("D");
    b.Run("d 5 5; u 5 5");
    // One redraw for tool choice, press and release together, although no rectangle was there to
    // delete.
    EXPECT_EQ(b.surface.redraws, 1);
}

TEST(DrawingTools, HandlesAndCursors)
{
    const CDrawRect rect({ 10, 20, 31, 41 });
    struct Case {
        int n;
        DocPoint point;
        DrawCursor cursor;
    };
    // Handles run clockwise from 1 at the bottom right to 8 at the middle of the right edge.
    // Middles are cut to whole units: (10 + 31) / 2 gives 20 and (20 + 41) / 2 gives 30. The
    // numbers 0 and 9 lie outside the range and answer like handle 5, the top left corner.
    const Case cases[] = { { 1, { 31, 41 }, DrawCursor::SizeNWSE }, { 2, { 20, 41 }, DrawCursor::SizeNS },
        { 3, { 10, 41 }, DrawCursor::SizeNESW }, { 4, { 10, 30 }, DrawCursor::SizeWE },
        { 5, { 10, 20 }, DrawCursor::SizeNWSE }, { 6, { 20, 20 }, DrawCursor::SizeNS },
        { 7, { 31, 20 }, DrawCursor::SizeNESW }, { 8, { 31, 30 }, DrawCursor::SizeWE },
        { 0, { 10, 20 }, DrawCursor::SizeNWSE }, { 9, { 10, 20 }, DrawCursor::SizeNWSE } };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.HandlePoint(c.n), c.point) << c.n;
        EXPECT_EQ(CDrawRect::HandleCursor(c.n), c.cursor) << c.n;
    }
    // The hit square runs from 3 before to 3 after, the far edges exclusive.
    EXPECT_EQ(rect.HitTest({ 28, 38 }, true), 1);
    // Handle 1 sits at 31,41, so its square covers 28 to 33 across and 38 to 43 down; this is its
    // last point, and 34 is already outside.
    EXPECT_EQ(rect.HitTest({ 33, 43 }, true), 1);
    EXPECT_EQ(rect.HitTest({ 34, 41 }, true), 0);
    // With true, just the handles are tested, and this point inside the body is near none of them,
    // hence 0. With false, the body is tested and a hit gives 1, which then is no handle number.
    EXPECT_EQ(rect.HitTest({ 15, 25 }, true), 0);
    EXPECT_EQ(rect.HitTest({ 15, 25 }, false), 1);
    // The body's right edge at 31 does not belong to it.
    EXPECT_EQ(rect.HitTest({ 31, 25 }, false), 0);
    EXPECT_EQ(CDrawRect({ 31, 41, 10, 20 }).HitTest({ 20, 30 }, false), 1);
    EXPECT_EQ(CDrawRect({ 31, 20, 10, 41 }).HitTest({ 20, 30 }, false), 0); // reversed in one direction only

    // Over a handle with one selected the cursor shows the handle's; elsewhere the arrow.
    Board b;
    // The click with the move tool at 30,20 selects the rectangle 10,10,60,40. Its handle 8 then
    // lies at 60,25, the point the mouse visits next.
    b.Run("S; d 10 10; m 60 40; u 60 40; M; d 30 20; u 30 20");
    b.Run("m 60 25");
    EXPECT_EQ(b.surface.cursor, DrawCursor::SizeWE);
    b.Run("m 100 100");
    EXPECT_EQ(b.surface.cursor, DrawCursor::Arrow);
    // A drawing tool shows the cross over the same empty spot where the move tool showed the
    // arrow.
    b.Run("S; m 100 100");
    EXPECT_EQ(b.surface.cursor, DrawCursor::Cross);
}

// A move keeps the size and shifts the whole rectangle back inside the document, while resizing
// and drawing cut each edge on its own.
TEST(DrawingTools, SetPositionRules)
{
    struct Case {
        AreaRect start;
        AreaRect request;
        DrawShape shape;
        bool resizing;
        AreaRect expected;
    };
    // The request 300,230,340,260 is 40 by 30. Moved, it is pushed back to 280,210,320,240;
    // resized or drawn, it loses what lies past 320 and 240 and becomes 300,230,320,240. A drawn
    // rectangle wholly outside the top left collapses to 0,0,0,0.
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 300, 230, 340, 260 }, DrawShape::Move, false, { 280, 210, 320, 240 } },
        { { 0, 0, 10, 10 }, { -20, -5, 20, 5 }, DrawShape::Move, false, { 0, 0, 40, 10 } },
        { { 0, 0, 10, 10 }, { 300, 230, 340, 260 }, DrawShape::Move, true, { 300, 230, 320, 240 } },
        { { 0, 0, 10, 10 }, { -30, -20, 10, 10 }, DrawShape::Move, true, { 0, 0, 10, 10 } },
        { { 0, 0, 10, 10 }, { 300, 230, 340, 260 }, DrawShape::Square, false, { 300, 230, 320, 240 } },
        { { 0, 0, 10, 10 }, { -5, -5, -1, -1 }, DrawShape::Square, false, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        CDrawRect rect(c.start);
        // The answer goes by the request, not by the outcome: the fourth case is cut back to
        // exactly its start position and still returns true. A request equal to the current
        // position, tested below, returns false.
        EXPECT_TRUE(rect.SetPosition(c.request, c.shape, c.resizing));
        const AreaRect& p = rect.Position();
        EXPECT_TRUE(SameRect(p, c.expected))
            << c.request.left << "," << c.request.top << " -> " << p.left << "," << p.top << "," << p.right << ","
            << p.bottom;
    }
    CDrawRect same({ 1, 2, 3, 4 });
    EXPECT_FALSE(same.SetPosition({ 1, 2, 3, 4 }, DrawShape::Move, false));
}

TEST(DrawingTools, ZoomedWindowDrawsInDocumentUnits)
{
    Board b;
    b.surface.scale = 2;
    b.Run("S; d 20 40; m 60 100; u 60 100");
    // Half of each client coordinate of the drag: 20,40 gives 10,20 and 60,100 gives 30,50.
    EXPECT_EQ(b.Rects(), "10,20,30,50 ");
}

TEST(DrawingTools, DrawnRectanglesMarkTheGrid)
{
    struct Case {
        const char* script;
        int marked;
    };
    // Right and bottom edges do not reach into the next cell: ending at 16 marks one cell, ending
    // at 17 marks two in each direction, so four. The backwards drag becomes 20,30,50,60 and
    // covers columns 1 to 3 and rows 1 to 3, so nine. Two blocks in the same cell mark it once.
    const Case cases[] = {
        { "S; d 0 0; m 16 16; u 16 16", 1 },
        { "S; d 0 0; m 17 17; u 17 17", 4 },
        { "S; d 15 0; m 16 10; u 16 10", 0 }, // only the last unit of a cell
        { "S; d 40 40; u 40 40", 0 }, // a click: counts as drawn, marks nothing
        { "S; d 50 60; m 20 30; u 20 30", 9 }, // drawn backwards, normalised
        { "B; d 37 50; u 37 50; B; d 40 60; u 40 60", 1 },
    };
    for (const Case& c : cases) {
        Board b;
        b.Run(c.script);
        // Keeps the cases that expect no marked cell honest: a rectangle must have been drawn, not
        // the script have missed.
        EXPECT_FALSE(b.board.Rects().empty()) << c.script;
        const GridCells grid = MarkGridCells(b.board.Rects(), true);
        int marked = 0;
        // The sum equals the number of marked cells because a marked cell holds 1 and an unmarked
        // one 0.
        for (uint8_t cell : grid.bytes)
            marked += cell;
        EXPECT_EQ(marked, c.marked) << c.script;
    }
}

} // namespace
