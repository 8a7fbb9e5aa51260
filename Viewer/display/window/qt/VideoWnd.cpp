/*
 * Connects the window core to Qt in both directions. The core's drawing calls paint into m_buffer
 * and end in QueueUpdate, which passes the request to the widget's thread, where paintEvent copies
 * the buffer to the screen. RepaintLater also sets a flag that makes the next paintEvent run the
 * core's Paint first, so the picture is drawn anew and not just copied. The drawing methods take
 * no lock themselves and count on the caller holding the shared drawLock. MoveWindow replaces the
 * buffer and may leave it null, which is why they test for that.
 */
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/display/window/qt/PicturePrinter.h"

#include "Platform/Volumes.h"
#include "Viewer/display/DibImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

using qarn::display::OverlayText;
using qarn::display::WindowCursor;

namespace {

// Red sits in the lowest byte, as in a Windows COLORREF: 0x00FFFF gives red 255, green 255 and
// blue 0, hence yellow and not cyan.
QColor FromColorRef(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

// No screen the view lays windows out on is larger: a back buffer beyond
// it is not allocated, and the window cannot be made.
constexpr int kMaxBufferSide = 8192;

constexpr uint32_t kActiveBorder = 0x00FFFF;   // yellow
constexpr uint32_t kInactiveBorder = 0x800080; // purple

// A dropped file in Windows form when it lies on a drive, else as the host path.
std::string DroppedPath(const QUrl& url)
{
    const std::string host = url.toLocalFile().toStdString();
    if (auto windows = qarn::platform::Volumes::Instance().ToWindowsPath(host))
        return *windows;
    return host;
}

} // namespace

// By declaration order m_cursors is bound before m_standardCursors is built. That is allowed
// because only the reference is taken here and nothing is read through it yet. The resources are
// kept by reference too and must outlive the window.
CVideoWnd::CVideoWnd(const qarn::display::VideoWindowDeps& deps, QWidget* parent)
    : QWidget(parent), VideoWindowCore(deps), m_resources(deps.resources),
      m_font(QString::fromStdString(deps.resources.overlayFont.family)),
      m_cursors(deps.resources.cursors ? *deps.resources.cursors : m_standardCursors),
      m_standardCursors(deps.resources.cursors ? DisplayCursors{} : StandardDisplayCursors())
{
    m_font.setPixelSize(deps.resources.overlayFont.pixelSize);
    setWindowTitle(QStringLiteral("Video Window"));
    // Qt then does not erase the background before paintEvent, which avoids flicker; the buffer,
    // made in the widget's size, covers it all.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and OnMouseMove could not
    // change the cursor on hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
    m_drawer.Open(this, 0);
    m_drawer.Setup(this, 320, 240, 0, 0, 0, 24, 0);
}

CVideoWnd::~CVideoWnd()
{
    // Must happen here and not in the base destructor: by then the buffer, the drawer and this
    // class's drawing overrides would be gone.
    ShutDown();
    m_drawer.Close();
}

QImage CVideoWnd::BackBuffer() const
{
    std::lock_guard draw(Shared().drawLock);
    return m_buffer.copy();
}

void CVideoWnd::DrawPicture(const PixelRect& destination, const PixelRect& source, const uint8_t* bits,
    const BitmapInfo& info)
{
    if (m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    m_drawer.Draw(&painter, destination, source, bits, info, 0);
    QueueUpdate();
}

void CVideoWnd::DrawNoVideo(const PixelRect& destination)
{
    const CDibImage* noVideo = m_resources.noVideo;
    if (!noVideo || !noVideo->IsLoaded() || m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    noVideo->Draw(destination.left, destination.top, destination.Width(), destination.Height(), &painter);
    QueueUpdate();
}

void CVideoWnd::DrawTexts(const std::vector<OverlayText>& texts)
{
    if (m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    painter.setFont(m_font);
    for (const OverlayText& text : texts) {
        const QString s = QString::fromStdString(text.text);
        // The black copy is drawn first and the coloured one a pixel up and to the left over it,
        // which leaves a shadow at the lower right.
        m_drawer.DrawText(&painter, 0x000000, text.x, text.y, s);
        m_drawer.DrawText(&painter, text.colour, text.x - 1, text.y - 1, s);
    }
    QueueUpdate();
}

void CVideoWnd::DrawBorder(bool active)
{
    if (m_drawer.IsFullScreen() || m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    painter.setPen(FromColorRef(active ? kActiveBorder : kInactiveBorder));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen reaches one pixel past the given size: for a 320x240 display the rectangle
    // of 321x241 touches columns 0 to 321 and rows 0 to 241, exactly the edge of a 322x242 buffer.
    painter.drawRect(0, 0, DisplayWidth() + 1, DisplayHeight() + 1);
    QueueUpdate();
}

void CVideoWnd::RepaintLater()
{
    // Set before the update is queued, so the paint that follows is sure to see it.
    m_renderPending = true;
    QueueUpdate();
}

void CVideoWnd::QueueUpdate()
{
    // Many drawings before the event loop gets its turn share one queued update.
    if (m_updateQueued.exchange(true))
        return;
    // QWidget::update may only be called on the user-interface thread, while drawing can come from
    // others.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before update(), so a drawing that arrives from now on queues its own update and
        // is not lost.
        m_updateQueued = false;
        update();
    }, Qt::QueuedConnection);
}

// Prepares the new black buffer outside the lock and swaps it in under it. The old picture is gone
// until the next drawing. A side that is too large, zero or negative gives a null image; the
// widget is then hidden and the caller gets false.
bool CVideoWnd::MoveWindow(int x, int y, int width, int height)
{
    QImage buffer;
    if (width <= kMaxBufferSide && height <= kMaxBufferSide)
        buffer = QImage(width, height, QImage::Format_RGB32);
    const bool made = !buffer.isNull();
    if (made)
        buffer.fill(Qt::black);
    {
        std::lock_guard draw(Shared().drawLock);
        m_buffer = std::move(buffer);
    }
    if (!made) {
        hide();
        return false;
    }
    setGeometry(x, y, width, height);
    return true;
}

void CVideoWnd::SetWindowCursor(WindowCursor cursor)
{
    switch (cursor) {
    case WindowCursor::ZoomTool:
        setCursor(m_cursors.zoomTool);
        break;
    case WindowCursor::Panorama:
        setCursor(m_cursors.panorama);
        break;
    case WindowCursor::PanOpen:
        setCursor(m_cursors.panOpen);
        break;
    case WindowCursor::PanGrab:
        setCursor(m_cursors.panGrab);
        break;
    case WindowCursor::Capture:
        setCursor(m_cursors.capture);
        break;
    case WindowCursor::Default:
        setCursor(m_cursors.normal);
        break;
    }
}

void CVideoWnd::paintEvent(QPaintEvent*)
{
    // The flag is taken before painting, so a RepaintLater during Paint leads to another round.
    // Updates queued by Paint's own drawing find it cleared and only copy the buffer.
    if (m_renderPending.exchange(false))
        Paint();
    QPainter painter(this);
    std::lock_guard draw(Shared().drawLock);
    painter.drawImage(0, 0, m_buffer);
}

void CVideoWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        OnRightButtonDown(p.x(), p.y());
}

void CVideoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnLeftButtonUp(p.x(), p.y());
    }
}

void CVideoWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnDoubleClick();
}

void CVideoWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // In a move event button() is always NoButton; the buttons being held are in buttons().
    OnMouseMove(p.x(), p.y(), event->buttons() & Qt::LeftButton);
}

void CVideoWnd::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted on entering.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CVideoWnd::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    // Links that are not local files are skipped; if none remains, OnFilesDropped ignores the
    // empty list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(DroppedPath(url));
    OnFilesDropped(paths);
    event->acceptProposedAction();
}

ViewRect CVideoWnd::ScreenRect() const
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel: a 322x242 widget at (100, 50) gives 100, 50,
    // 422, 292.
    return {topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

void CVideoWnd::PrintPicture(qarn::engine::PrinterPage& page, const qarn::engine::ShownDate& date, int channelNumber,
    const std::string& title)
{
    auto* target = dynamic_cast<qarn::display::PaintDevicePage*>(&page);
    if (!target)
        return;
    qarn::platform::LocalTime shown;
    shown.year = date.year;
    shown.month = date.month;
    shown.dayOfWeek = date.dayOfWeek;
    shown.day = date.day;
    shown.hour = date.hour;
    shown.minute = date.minute;
    shown.second = date.second;
    // The title becomes the text of the fourth labelled line; the page's heading comes from
    // printTitle in the resources.
    qarn::display::PrintPicture(target->device, *this, m_resources, shown, channelNumber, QString::fromStdString(title));
}
