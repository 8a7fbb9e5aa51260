#pragma once

// CVideoWnd: the widget of one channel's video window. The decode thread, the
// render thread and the render queues' worker draw into the window's back
// buffer (a black image of the display size plus the one-pixel border) under
// the shared drawLock and queue an update; paintEvent copies the buffer.
// Input goes to the core, which holds every rule.

#include "Viewer/display/VideoDraw.h"
#include "Viewer/display/window/VideoWindowCore.h"
#include "Viewer/state/qt/DisplayCursors.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>

class CVideoWnd : public QWidget, public qarn::display::VideoWindowCore {
public:
    // The no-video picture and the overlay font come from the display
    // resources (a missing picture leaves the display black).
    explicit CVideoWnd(const qarn::display::VideoWindowDeps& deps, QWidget* parent = nullptr);
    ~CVideoWnd() override;

    // The back buffer as it is now (a copy).
    QImage BackBuffer() const;

    ViewRect ScreenRect() const override;
    // Prints on a PaintDevicePage; any other page prints nothing.
    void PrintPicture(qarn::engine::PrinterPage& page, const qarn::engine::ShownDate& date, int channelNumber,
        const std::string& title) override;

protected:
    void DrawPicture(const PixelRect& destination, const PixelRect& source, const uint8_t* bits,
        const BitmapInfo& info) override;
    void DrawNoVideo(const PixelRect& destination) override;
    void DrawTexts(const std::vector<qarn::display::OverlayText>& texts) override;
    void DrawBorder(bool active) override;
    void RepaintLater() override;
    bool MoveWindow(int x, int y, int width, int height) override;
    void SetWindowCursor(qarn::display::WindowCursor cursor) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Queues one update of the widget (any thread).
    void QueueUpdate();

    CVideoDraw m_drawer;
    const DisplayResources& m_resources;
    QImage m_buffer; // under the shared drawLock
    QFont m_font;
    // The resources' cursors, else the standard set.
    const DisplayCursors& m_cursors;
    DisplayCursors m_standardCursors;
    std::atomic<bool> m_renderPending{true};
    std::atomic<bool> m_updateQueued{false};
};
