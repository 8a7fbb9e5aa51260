/*
 * Routes the window's mouse events to the tool of the current shape and keeps the rectangles those
 * tools work on. With the Delete shape, a release removes rectangles directly, without a tool. The
 * selection holds plain pointers to objects that the object list owns, so a rectangle must leave
 * the selection before it is destroyed.
 */
#include "Trovix/area/DrawingBoard.h"

#include "Trovix/area/DrawTools.h"

#include <algorithm>

namespace qarn::trovix::area {

CDrawingBoard::CDrawingBoard(IDrawSurface& surface)
    : m_surface(surface)
{
    // The order of the lookup by shape: Block, Square, then Move.
    m_tools.push_back(std::make_unique<CRectTool>(DrawShape::Block));
    m_tools.push_back(std::make_unique<CRectTool>(DrawShape::Square));
    m_tools.push_back(std::make_unique<CSelectTool>());
}

// Defined here because destroying the tools needs the full CDrawTool type, which the board's
// header only declares.
CDrawingBoard::~CDrawingBoard() = default;

CDrawTool* CDrawingBoard::FindTool(DrawShape shape) const
{
    for (const auto& tool : m_tools) {
        if (tool->Shape() == shape)
            return tool.get();
    }
    // Delete has no tool in the list, so its presses and moves end here with nothing done.
    return nullptr;
}

void CDrawingBoard::OnLButtonDown(uint32_t flags, DocPoint point)
{
    if (!m_editEnabled)
        return;
    if (CDrawTool* tool = FindTool(m_state.shape))
        tool->OnButtonDown(*this, flags, point);
}

void CDrawingBoard::OnMouseMove(uint32_t flags, DocPoint point)
{
    if (!m_editEnabled)
        return;
    if (CDrawTool* tool = FindTool(m_state.shape))
        tool->OnPointerMove(*this, flags, point);
}

void CDrawingBoard::OnLButtonUp(uint32_t flags, DocPoint point)
{
    // Comes before the edit check, so switching editing off in the middle of a drag does not keep
    // the mouse captured.
    m_surface.ReleaseCapture();
    if (!m_editEnabled)
        return;
    if (m_state.shape == DrawShape::Delete) {
        DeleteAt(m_surface.ClientToDoc(point));
        return;
    }
    if (CDrawTool* tool = FindTool(m_state.shape))
        tool->OnButtonUp(*this, flags, point);
}

std::vector<AreaRect> CDrawingBoard::Rects() const
{
    std::vector<AreaRect> rects;
    rects.reserve(m_objects.size());
    for (const auto& object : m_objects)
        rects.push_back(object->Position());
    return rects;
}

// Walks from the newest rectangle back, so where several overlap the last added wins. The point is
// tested as a 1 x 1 rectangle: (10, 20) becomes 10, 20, 11, 21.
CDrawRect* CDrawingBoard::ObjectAt(DocPoint point) const
{
    const AreaRect probe { point.x, point.y, point.x + 1, point.y + 1 };
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        if ((*it)->Overlaps(probe))
            return it->get();
    }
    return nullptr;
}

// Without `add` the object replaces the selection, and a null object just empties it. An object
// already selected is not listed twice, so Deselect needs to erase only one entry.
void CDrawingBoard::Select(CDrawRect* object, bool add)
{
    if (!add) {
        for (size_t i = 0; i < m_selection.size(); ++i)
            m_surface.Redraw();
        m_selection.clear();
    }
    if (object && !IsSelected(object)) {
        m_selection.push_back(object);
        m_surface.Redraw();
    }
}

void CDrawingBoard::Deselect(CDrawRect* object)
{
    const auto found = std::find(m_selection.begin(), m_selection.end(), object);
    if (found == m_selection.end())
        return;
    m_surface.Redraw();
    m_selection.erase(found);
}

bool CDrawingBoard::IsSelected(const CDrawRect* object) const
{
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CDrawingBoard::AddObject(std::unique_ptr<CDrawRect> object) { m_objects.push_back(std::move(object)); }

void CDrawingBoard::SetPosition(CDrawRect& object, const AreaRect& rect, bool resizing)
{
    if (object.SetPosition(rect, m_state.shape, resizing))
        m_surface.Redraw();
}

void CDrawingBoard::DragHandleTo(CDrawRect& object, int handle, DocPoint point)
{
    if (object.DragHandleTo(handle, point, m_state.shape))
        m_surface.Redraw();
}

void CDrawingBoard::DeleteAt(DocPoint point)
{
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if ((*it)->HitTest(point, false) == 1) {
            // The selection entry goes first, while the object it points to still exists.
            const auto selected = std::find(m_selection.begin(), m_selection.end(), it->get());
            if (selected != m_selection.end())
                m_selection.erase(selected);
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
    m_surface.Redraw();
}

} // namespace qarn::trovix::area
