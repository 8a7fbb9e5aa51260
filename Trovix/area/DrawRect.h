#pragma once
// A search rectangle drawn over the video window, in document units (the
// whole picture as 320 x 240, right and bottom exclusive), with its eight
// handles and the rules by which moves and drags keep it on the picture.

#include "Trovix/engine/SearchArea.h"

namespace qarn::trovix::area {

constexpr int kDocWidth = 320;
constexpr int kDocHeight = 240;

struct DocPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DocPoint&) const = default;
};

enum class DrawShape : int { Move = 0, Square = 2, Block = 3, Delete = 4 };
enum class DrawCursor { Arrow, Cross, SizeNWSE, SizeNS, SizeNESW, SizeWE };

inline bool SameRect(const AreaRect& a, const AreaRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Reversed edges swapped, so that left <= right and top <= bottom.
AreaRect Normalized(const AreaRect& rect);

class CDrawRect {
public:
    static constexpr int kHandleCount = 8;

    CDrawRect() = default;
    explicit CDrawRect(const AreaRect& position) : m_position(position) {}

    const AreaRect& Position() const { return m_position; }
    void Normalize() { m_position = Normalized(m_position); }

    // Handle n (1..8 from the bottom-right corner round; any other n is the
    // top-left corner) and its cursor.
    DocPoint HandlePoint(int n) const;
    static DrawCursor HandleCursor(int n);

    // Stores `rect` kept on the picture; the Move tool (`shape`) keeps the
    // size while pushing it inside. False when nothing changed.
    bool SetPosition(const AreaRect& rect, DrawShape shape, bool resizing);
    // Moves the edges of handle n to the point.
    bool DragHandleTo(int n, DocPoint point, DrawShape shape);

    // With `handles`: the first handle whose 6 x 6 hit square holds the
    // point, or 0. Without: 1 when the point lies in the body.
    int HitTest(DocPoint point, bool handles) const;
    // Whether the top-left corner of `rect` lies in the normalised position.
    bool Overlaps(const AreaRect& rect) const;

private:
    AreaRect m_position;
};

} // namespace qarn::trovix::area
