#pragma once
// The motion search program's video window: the last decoded picture,
// painted scaled to 320 x 240 through the wheel zoom, with the search
// rectangles over it, which the drawing tools edit with the mouse. The
// decode thread delivers pictures; every paint and every delivery holds the
// one re-entrant draw lock.

#include "Trovix/area/DrawingBoard.h"
#include "Trovix/area/VideoZoom.h"
#include "Trovix/engine/ISearchVideoWindow.h"
#include "Viewer/display/Dither.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <functional>
#include <atomic>
#include <mutex>
#include <vector>

namespace qarn::trovix {

// The picture as the window holds it, copied out under the draw lock.
struct HeldPicture {
    std::vector<uint8_t> bgr; // bottom-up rows, width x height x 3
    int width = 0;
    int height = 0;
    bool Empty() const { return bgr.empty(); }
};

class CVideoWnd final : public QWidget, public ISearchVideoWindow, private area::IDrawSurface {
    Q_OBJECT
public:
    explicit CVideoWnd(QWidget* parent = nullptr);
    ~CVideoWnd() override;

    void SetPictureSize(int width, int height, int chromaWidth, int chromaHeight) override;
    void SetFrame(const PicturePlanes& picture) override;
    const uint8_t* ConvertFrame(const PicturePlanes& picture) override;
    void Redraw() override;
    std::vector<AreaRect> SearchRects() const override;
    bool SaveImage(const std::string& path, bool bitmap) override;
    bool Print(const RecordingStamp& stamp, int camera, const std::string& title) override;

    // Saving and printing go to whoever the program gives them.
    using SaveFunction = std::function<bool(const HeldPicture&, const std::string& path, bool bitmap)>;
    using PrintFunction = std::function<bool(const HeldPicture&, const RecordingStamp&, int, const std::string&)>;
    void SetSaver(SaveFunction saver) { m_saver = std::move(saver); }
    void SetPrinter(PrintFunction printer) { m_printer = std::move(printer); }

    // The dialog's wheel, at a global point: zooms when the point is over
    // the window. True when the zoom changed.
    bool OnWheel(QPoint globalPoint, int delta);

    area::CDrawingBoard& Board() { return m_board; }
    const area::VideoZoom& Zoom() const { return m_zoom; }
    void SetEditEnabled(bool on);
    void UseTool(area::DrawShape shape);
    size_t ObjectCount() const;

    // A copy of the picture taken under the draw lock, so that a size
    // change cannot free it while it is saved or printed.
    HeldPicture Picture() const;
    // The window as painted now (320 x 240).
    QImage Painted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    area::DocPoint ClientToDoc(area::DocPoint client) const override;
    void SetCapture() override { m_capture = true; }
    void ReleaseCapture() override { m_capture = false; }
    bool HasCapture() const override { return m_capture; }
    void SetCursor(area::DrawCursor cursor) override;
    void SetFocus() override { setFocus(); }

    void RequestRepaint();
    Q_INVOKABLE void RepaintRequested();
    // Converts the last delivered picture, when it is not yet, into the
    // shown one; under the draw lock.
    void TakeDeliveredPicture() const;
    QImage DrawPicture() const;
    void DrawObjects(QImage& target) const;

    mutable std::recursive_mutex m_drawLock;
    mutable CDither m_dither;
    // The analysis's conversions: their own converter and lock, so that a
    // paint holding the draw lock does not hold up the search.
    std::mutex m_analysisLock;
    CDither m_analysisDither;
    int m_analysisWidth = 0;
    int m_analysisHeight = 0;
    // The shown picture (bottom-up BGR). A delivery only copies the decoded
    // planes; they are converted when the picture is painted or taken, so a
    // search that delivers faster than the window paints converts only what
    // is seen.
    mutable std::vector<uint8_t> m_picture;
    mutable std::vector<uint8_t> m_delivered; // Y, then U, then V
    mutable bool m_deliveredPending = false;
    std::atomic<bool> m_repaintPosted { false };
    // Since the last paint; deliveries' repaints keep this gap.
    static constexpr qint64 kPaintGapMs = 20;
    QElapsedTimer m_sincePaint;
    int m_width = 0;
    int m_height = 0;
    // The zoom's working buffers, sized from the picture.
    mutable std::vector<uint8_t> m_scaled;
    mutable std::vector<uint8_t> m_rows;
    area::VideoZoom m_zoom;
    area::CDrawingBoard m_board { *this };
    bool m_capture = false;
    SaveFunction m_saver;
    PrintFunction m_printer;
};

} // namespace qarn::trovix
