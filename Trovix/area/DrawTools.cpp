/*
 * Turns mouse presses, moves and releases into selecting, moving, sizing and creating search
 * rectangles on a drawing board. The tools keep their progress in the board's ToolState: a press
 * sets the select mode, the drag handle and the last points, and later moves act on them. The
 * select tool builds on the basic tool's capture and cursor handling, and the rectangle tool
 * reuses the select tool's move code to size what it has just made. Mouse points arrive in client
 * units and are converted to document units before they meet a rectangle.
 */
#include "Trovix/area/DrawTools.h"

#include <algorithm>

namespace qarn::trovix::area {

namespace {

DocPoint ClampedDoc(CDrawingBoard& board, DocPoint client)
{
    const DocPoint doc = board.Surface().ClientToDoc(client);
    // With the mouse captured, points can arrive from outside the window. The limits 320 and 240
    // themselves are allowed because right and bottom edges are exclusive.
    return { std::clamp(doc.x, 0, kDocWidth), std::clamp(doc.y, 0, kDocHeight) };
}

} // namespace

void CDrawTool::OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    board.Surface().SetCapture();
    ToolState& s = board.State();
    s.downFlags = flags;
    s.downPoint = point;
    s.lastPoint = point;
}

void CDrawTool::OnButtonUp(CDrawingBoard& board, uint32_t, DocPoint) { board.Surface().ReleaseCapture(); }

void CDrawTool::OnPointerMove(CDrawingBoard& board, uint32_t, DocPoint point)
{
    board.State().lastPoint = point;
    board.Surface().SetCursor(DrawCursor::Arrow);
}

// Decides what a press or release at `doc` means, in fixed order: a handle of the single selected
// rectangle, then the body of any rectangle, then empty ground. Handles come first because their
// hit squares reach into the body and would otherwise start a move.
void CSelectTool::Choose(CDrawingBoard& board, uint32_t flags, DocPoint doc, bool normalize)
{
    ToolState& s = board.State();
    s.selectMode = SelectMode::None;
    if (board.Selection().size() == 1) {
        CDrawRect* only = board.Selection().front();
        s.dragHandle = only->HitTest(doc, true);
        if (normalize)
            only->Normalize();
        if (s.dragHandle != 0) {
            s.selectMode = SelectMode::Size;
            return;
        }
    }
    if (CDrawRect* found = board.ObjectAt(doc)) {
        if (normalize)
            found->Normalize();
        s.selectMode = SelectMode::Move;
        // A rectangle that is already selected leaves the selection alone, so pressing on one of
        // several lets the whole group be dragged.
        if (!board.IsSelected(found))
            board.Select(found, (flags & kShiftFlag) != 0);
        return;
    }
    // With Shift held, a press on empty ground keeps the current selection.
    if (!(flags & kShiftFlag))
        board.Select(nullptr, false);
    s.selectMode = SelectMode::Net;
    board.Surface().Redraw();
}

void CSelectTool::OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    const DocPoint doc = board.Surface().ClientToDoc(point);
    Choose(board, flags, doc, false);
    board.State().lastDocPoint = doc;
    CDrawTool::OnButtonDown(board, flags, point);
}

void CSelectTool::OnButtonUp(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    const DocPoint doc = board.Surface().ClientToDoc(point);
    // Running the choice again on release, now with normalising, puts edges that crossed during
    // the drag back in order and sets the mode afresh.
    Choose(board, flags, doc, true);
    board.State().lastDocPoint = doc;
    CDrawTool::OnButtonUp(board, flags, point);
}

void CSelectTool::OnPointerMove(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    ToolState& s = board.State();
    // Without capture no drag is running, so the move only picks a cursor. Tools with another
    // shape return at once and keep the cursor they set themselves.
    if (!board.Surface().HasCapture()) {
        if (s.shape != DrawShape::Move)
            return;
        if (board.Selection().size() == 1) {
            const int handle = board.Selection().front()->HitTest(ClampedDoc(board, point), true);
            if (handle != 0) {
                board.Surface().SetCursor(CDrawRect::HandleCursor(handle));
                return;
            }
        }
        CDrawTool::OnPointerMove(board, flags, point);
        return;
    }
    if (s.selectMode == SelectMode::Net) {
        CDrawTool::OnPointerMove(board, flags, point);
        return;
    }
    const DocPoint doc = ClampedDoc(board, point);
    // Moves are relative to the previous point: from 100 to 108, dx is 8 and every selected
    // rectangle shifts by 8. Sizing uses the absolute point instead.
    const int dx = doc.x - s.lastDocPoint.x;
    const int dy = doc.y - s.lastDocPoint.y;
    // A copy: a redraw may not change the selection, but the loop must not care.
    const std::vector<CDrawRect*> selected = board.Selection();
    for (CDrawRect* object : selected) {
        if (s.selectMode == SelectMode::Move) {
            AreaRect moved = object->Position();
            moved.left += dx, moved.right += dx, moved.top += dy, moved.bottom += dy;
            board.SetPosition(*object, moved, false);
        } else if (s.dragHandle != 0) {
            board.DragHandleTo(*object, s.dragHandle, doc);
        }
    }
    // Updated only after the loop, so that all selected rectangles get the same offset and the
    // next move starts from here.
    s.lastDocPoint = doc;
    s.lastPoint = point;
    // While sizing, the basic tool is not called, as it would replace the current cursor with the
    // arrow.
    if (s.shape == DrawShape::Move && s.selectMode != SelectMode::Size)
        CDrawTool::OnPointerMove(board, flags, point);
}

void CRectTool::OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    CDrawTool::OnButtonDown(board, flags, point);
    const DocPoint doc = board.Surface().ClientToDoc(point);
    board.Surface().SetFocus();
    ToolState& s = board.State();
    if (Shape() == DrawShape::Square) {
        auto rect = std::make_unique<CDrawRect>(AreaRect { doc.x, doc.y, doc.x, doc.y });
        // The plain pointer has to be taken before the move, which leaves `rect` empty.
        CDrawRect* made = rect.get();
        board.AddObject(std::move(rect));
        board.Select(made, false);
        s.lastDocPoint = doc;
        // The new rectangle has zero size. Selecting it with handle 1 in Size mode makes the
        // following moves drag its bottom-right corner; pulled up or left, it becomes reversed.
        s.selectMode = SelectMode::Size;
        s.dragHandle = 1;
    } else if (Shape() == DrawShape::Block) {
        // Rounds down to a grid of 16: a press at x = 37 gives 37 / 16 * 16 = 32 and a right edge
        // of 47. Net mode then keeps later moves from changing the block.
        const int x0 = doc.x / 16 * 16;
        const int y0 = doc.y / 16 * 16;
        board.AddObject(std::make_unique<CDrawRect>(AreaRect { x0, y0, x0 + 15, y0 + 15 }));
        board.Surface().Redraw();
        s.selectMode = SelectMode::Net;
    }
}

void CRectTool::OnPointerMove(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    board.Surface().SetCursor(DrawCursor::Cross);
    CSelectTool::OnPointerMove(board, flags, point);
}

void CRectTool::OnButtonUp(CDrawingBoard& board, uint32_t flags, DocPoint point)
{
    // Remembered before the click handling below, which can change the selection.
    CDrawRect* last = board.Selection().empty() ? nullptr : board.Selection().back();
    if (last)
        last->Normalize();
    // Both points are in client units, so a drag of a single pixel no longer counts as a click,
    // even if it maps to the same document point.
    if (point == board.State().downPoint && Shape() == DrawShape::Square) {
        CSelectTool::OnButtonDown(board, flags, point);
        CSelectTool::OnButtonUp(board, flags, point);
    }
    if (last) {
        board.Deselect(last);
        board.Surface().Redraw();
    }
}

} // namespace qarn::trovix::area
