#pragma once
// The video window's side of the drawing tools: the drawn rectangles (the
// board owns them, oldest first), the selection, the tools' shared state
// and the dispatch of the window's mouse input to the current tool. The
// window owns one board and gives it a surface for what only it can do.

#include "Trovix/area/DrawRect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qarn::trovix::area {

// What the board needs of its window.
class IDrawSurface {
public:
    virtual ~IDrawSurface() = default;
    // A client pixel as a document point, through the window's zoom.
    virtual DocPoint ClientToDoc(DocPoint client) const = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    virtual void SetCursor(DrawCursor cursor) = 0;
    virtual void SetFocus() = 0;
    // The whole picture with every rectangle, under the window's draw lock.
    virtual void Redraw() = 0;
};

enum class SelectMode { None = 0, Net = 1, Move = 2, Size = 3 };

// The key flag of the mouse events that the tools read.
constexpr uint32_t kShiftFlag = 4;

// What all tools share: one per window.
struct ToolState {
    DrawShape shape = DrawShape::Move;
    SelectMode selectMode = SelectMode::None;
    int dragHandle = 0;
    uint32_t downFlags = 0;
    DocPoint downPoint;
    DocPoint lastPoint;
    DocPoint lastDocPoint;
};

class CDrawTool;

class CDrawingBoard {
public:
    explicit CDrawingBoard(IDrawSurface& surface);
    ~CDrawingBoard();
    CDrawingBoard(const CDrawingBoard&) = delete;
    CDrawingBoard& operator=(const CDrawingBoard&) = delete;

    // The window's mouse events, in client pixels.
    void OnLButtonDown(uint32_t flags, DocPoint point);
    void OnMouseMove(uint32_t flags, DocPoint point);
    void OnLButtonUp(uint32_t flags, DocPoint point);

    void SetEditEnabled(bool on) { m_editEnabled = on; }
    bool EditEnabled() const { return m_editEnabled; }
    void UseTool(DrawShape shape) { m_state.shape = shape; }
    ToolState& State() { return m_state; }
    const ToolState& State() const { return m_state; }
    IDrawSurface& Surface() { return m_surface; }

    // The object list and the selection.
    const std::vector<std::unique_ptr<CDrawRect>>& Objects() const { return m_objects; }
    const std::vector<CDrawRect*>& Selection() const { return m_selection; }
    std::vector<AreaRect> Rects() const;
    CDrawRect* ObjectAt(DocPoint point) const;
    void Select(CDrawRect* object, bool add);
    void Deselect(CDrawRect* object);
    bool IsSelected(const CDrawRect* object) const;
    void AddObject(std::unique_ptr<CDrawRect> object);
    // Sets an object's position and redraws when it changed.
    void SetPosition(CDrawRect& object, const AreaRect& rect, bool resizing);
    void DragHandleTo(CDrawRect& object, int handle, DocPoint point);

    // Deletes every rectangle under the document point, then redraws.
    void DeleteAt(DocPoint point);

private:
    CDrawTool* FindTool(DrawShape shape) const;

    IDrawSurface& m_surface;
    ToolState m_state;
    bool m_editEnabled = false;
    std::vector<std::unique_ptr<CDrawRect>> m_objects;
    std::vector<CDrawRect*> m_selection;
    std::vector<std::unique_ptr<CDrawTool>> m_tools;
};

} // namespace qarn::trovix::area
