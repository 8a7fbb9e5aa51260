/*
 * Keeps one search rectangle on the 320 x 240 picture and answers what lies under a point. Handle
 * drags change a copy of the position and pass it to SetPosition, which fits it to the picture.
 * Edges may cross during a drag, so a stored rectangle can be reversed until it is normalised.
 * Handle numbers belong to the stored edges, not to what looks like the top or left on screen.
 */
#include "Trovix/area/DrawRect.h"

#include <algorithm>
#include <cstdlib>

namespace qarn::trovix::area {

AreaRect Normalized(const AreaRect& rect)
{
    AreaRect out = rect;
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    return out;
}

// Numbers run clockwise on screen: 1 bottom right, 3 bottom left, 5 (by way of default) top left,
// 7 top right, with the even ones in the middle of the sides. Halves round down: edges 10 and 21
// give 15.
DocPoint CDrawRect::HandlePoint(int n) const
{
    const AreaRect& p = m_position;
    const int cx = p.left + (p.right - p.left) / 2;
    const int cy = p.top + (p.bottom - p.top) / 2;
    switch (n) {
    case 1: return { p.right, p.bottom };
    case 2: return { cx, p.bottom };
    case 3: return { p.left, p.bottom };
    case 4: return { p.left, cy };
    case 6: return { cx, p.top };
    case 7: return { p.right, p.top };
    case 8: return { p.right, cy };
    default: return { p.left, p.top };
    }
}

DrawCursor CDrawRect::HandleCursor(int n)
{
    switch (n) {
    case 2:
    case 6: return DrawCursor::SizeNS;
    case 3:
    case 7: return DrawCursor::SizeNESW;
    case 4:
    case 8: return DrawCursor::SizeWE;
    default: return DrawCursor::SizeNWSE;
    }
}

bool CDrawRect::SetPosition(const AreaRect& rect, DrawShape shape, bool resizing)
{
    // Compares the requested rectangle before it is fitted, so true means that a different one was
    // asked for, even if fitting leads back to the old position.
    if (SameRect(rect, m_position))
        return false;
    AreaRect& p = m_position;
    p = rect;
    if (shape == DrawShape::Move) {
        const int h = std::min(std::abs(p.bottom - p.top), kDocHeight);
        const int w = std::min(std::abs(p.right - p.left), kDocWidth);
        if (p.bottom > kDocHeight) {
            // Moving 180..280 down gives h = 100 and shifts the rectangle to 140..240. When
            // resizing, the top becomes 280 - 100 = 180, so the opposite edge stays put and the
            // rectangle is cut at 240 instead.
            p.top = (resizing ? rect.bottom : kDocHeight) - h;
            p.bottom = kDocHeight;
        }
        if (p.top < 0) {
            p.bottom = (resizing ? rect.top : 0) + h;
            p.top = 0;
        }
        if (p.left < 0) {
            p.right = (resizing ? rect.left : 0) + w;
            p.left = 0;
        }
        if (p.right > kDocWidth) {
            p.left = (resizing ? rect.right : kDocWidth) - w;
            p.right = kDocWidth;
        }
    }
    // For the other shapes this is the only limit: an edge beyond the picture is cut off and
    // nothing is shifted, so 310..330 across becomes 310..320.
    p.bottom = std::clamp(p.bottom, 0, kDocHeight);
    p.top = std::max(p.top, 0);
    p.left = std::max(p.left, 0);
    p.right = std::clamp(p.right, 0, kDocWidth);
    return true;
}

bool CDrawRect::DragHandleTo(int n, DocPoint point, DrawShape shape)
{
    AreaRect r = m_position;
    switch (n) {
    case 1: r.right = point.x, r.bottom = point.y; break;
    case 2: r.bottom = point.y; break;
    case 3: r.left = point.x, r.bottom = point.y; break;
    case 4: r.left = point.x; break;
    case 6: r.top = point.y; break;
    case 7: r.right = point.x, r.top = point.y; break;
    case 8: r.right = point.x; break;
    default: r.left = point.x, r.top = point.y; break;
    }
    // Dragging past the opposite edge stores a reversed rectangle, and the same handle number goes
    // on moving the same edge.
    return SetPosition(r, shape, true);
}

int CDrawRect::HitTest(DocPoint point, bool handles) const
{
    if (handles) {
        // The lowest number wins where hit squares overlap. In a rectangle of zero size all eight
        // coincide and handle 1 is found, the one that sizes a new rectangle.
        for (int n = 1; n <= kHandleCount; ++n) {
            const DocPoint h = HandlePoint(n);
            if (point.x >= h.x - 3 && point.x < h.x + 3 && point.y >= h.y - 3 && point.y < h.y + 3)
                return n;
        }
        return 0;
    }
    const AreaRect& p = m_position;
    if (p.left <= point.x && point.x < p.right && p.top <= point.y && point.y < p.bottom)
        return 1;
    // Covers a rectangle reversed in both directions, as a corner dragged past its opposite leaves
    // it.
    if (p.right <= point.x && point.x < p.left && p.bottom <= point.y && point.y < p.top)
        return 1;
    return 0;
}

bool CDrawRect::Overlaps(const AreaRect& rect) const
{
    const int x = std::min(rect.left, rect.right);
    const int y = std::min(rect.top, rect.bottom);
    const AreaRect p = Normalized(m_position);
    // Only one corner is tested, so the result depends on which rectangle is asked: with a
    // position of 10..50 both ways, a `rect` of 0..100 gives false although it covers it.
    return p.left <= x && x < p.right && p.top <= y && y < p.bottom;
}

} // namespace qarn::trovix::area
