#pragma once
// The drawing tools: the Move tool selects, moves and resizes rectangles;
// the Square tool draws one by dragging; the Block tool adds the 15 x 15
// rectangle of the 16 x 16 cell pressed. Their shared state is the board's.

#include "Trovix/area/DrawingBoard.h"

namespace qarn::trovix::area {

class CDrawTool {
public:
    explicit CDrawTool(DrawShape shape) : m_shape(shape) {}
    virtual ~CDrawTool() = default;

    DrawShape Shape() const { return m_shape; }

    virtual void OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point);
    virtual void OnButtonUp(CDrawingBoard& board, uint32_t flags, DocPoint point);
    virtual void OnPointerMove(CDrawingBoard& board, uint32_t flags, DocPoint point);

private:
    DrawShape m_shape;
};

class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(DrawShape::Move) {}
    explicit CSelectTool(DrawShape shape) : CDrawTool(shape) {}
    void OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point) override;
    void OnButtonUp(CDrawingBoard& board, uint32_t flags, DocPoint point) override;
    void OnPointerMove(CDrawingBoard& board, uint32_t flags, DocPoint point) override;

private:
    // Steps shared by press and release: what is under the point decides
    // the select mode; a release also normalises what it finds.
    void Choose(CDrawingBoard& board, uint32_t flags, DocPoint doc, bool normalize);
};

class CRectTool : public CSelectTool {
public:
    explicit CRectTool(DrawShape shape) : CSelectTool(shape) {}
    void OnButtonDown(CDrawingBoard& board, uint32_t flags, DocPoint point) override;
    void OnButtonUp(CDrawingBoard& board, uint32_t flags, DocPoint point) override;
    void OnPointerMove(CDrawingBoard& board, uint32_t flags, DocPoint point) override;
};

} // namespace qarn::trovix::area
