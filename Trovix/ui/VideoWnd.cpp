/*
 * Shows delivered pictures with zoom and the search rectangles drawn over them. SetFrame stores
 * the raw planes and requests a paint; the conversion to BGR waits until DrawPicture or Picture
 * needs it. SetPictureSize must come first, since frames of another size are dropped. m_drawLock
 * guards picture, zoom and board, and must be recursive because methods holding it call others
 * that lock it again. ConvertFrame stands apart, with its own converter and lock.
 */
#include "Trovix/ui/VideoWnd.h"

#include "Trovix/area/DrawTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace qarn::trovix {

namespace {

// The rectangles' translucent green.
constexpr int kAreaAlpha = 90;

Qt::CursorShape CursorShape(area::DrawCursor cursor)
{
    switch (cursor) {
    case area::DrawCursor::Cross: return Qt::CrossCursor;
    case area::DrawCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case area::DrawCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case area::DrawCursor::SizeNS: return Qt::SizeVerCursor;
    case area::DrawCursor::SizeWE: return Qt::SizeHorCursor;
    case area::DrawCursor::Arrow: break;
    }
    return Qt::ArrowCursor;
}

// Of the keyboard modifiers, only Shift reaches the drawing board.
uint32_t Flags(const QMouseEvent* event) { return (event->modifiers() & Qt::ShiftModifier) ? area::kShiftFlag : 0; }

area::DocPoint At(const QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    return { point.x(), point.y() };
}

// The region (left, bottom row `top` counted from the bottom) of a bottom-up
// BGR24 picture onto the whole top-down target, nearest pixel.
void CopyBottomUp(const uint8_t* bgr, int width, int height, int left, int top, int regionWidth, int regionHeight,
    QImage& target)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The byte offsets are the same for each row, so they are worked out once. With left 100 and a
    // region 320 wide on a 640 wide target, x = 639 gives (100 + 319) * 3 = 1257.
    std::vector<int> columns(static_cast<size_t>(target.width()));
    for (int x = 0; x < target.width(); ++x)
        columns[static_cast<size_t>(x)] = (left + x * regionWidth / target.width()) * 3;
    for (int y = 0; y < target.height(); ++y) {
        // Counts target rows from the bottom to match the source. For a 240 row region at top 0 on
        // 480 rows, y = 0 reads row 239 and y = 479 reads row 0.
        const int fromBottom = top + (target.height() - 1 - y) * regionHeight / target.height();
        const uint8_t* in = bgr + static_cast<size_t>(std::clamp(fromBottom, 0, height - 1)) * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const uint8_t* pixel = in + columns[static_cast<size_t>(x)];
            out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
}

} // namespace

CVideoWnd::CVideoWnd(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Video");
    setFixedSize(area::kClientWidth, area::kClientHeight);
    // Qt then skips erasing the background, which is sound because paintEvent covers the whole
    // fixed-size window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button too, so the board can follow a hovering mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CVideoWnd::~CVideoWnd() = default;

// An unchanged size returns early and keeps the current picture. A new size rebuilds the
// converter, the zoom and the buffers together, as all of them depend on it, and starts with a
// zeroed picture.
void CVideoWnd::SetPictureSize(int width, int height, int, int)
{
    std::lock_guard lock(m_drawLock);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_dither.FreeBuffer();
    m_dither.Prepare(width, height, 1, 0);
    m_zoom.SetPictureSize(width, height);
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 3;
    m_picture.assign(bytes, 0);
    // Three BGR bytes per pixel halve to the 1.5 that the planes need: 640 x 480 gives 460800,
    // which is 307200 of luma plus twice 76800 of chroma.
    m_delivered.assign(bytes / 2, 0);
    // A waiting frame has the old size's layout and must not be converted with the new one.
    m_deliveredPending = false;
    // The zoom's buffers: the client-sized result, and the rows of the
    // region's first pass (client width, at most the picture's height).
    m_scaled.assign(static_cast<size_t>(area::kClientWidth) * area::kClientHeight * 3, 0);
    m_rows.assign(static_cast<size_t>(area::kClientWidth) * std::max(height, 0) * 3, 0);
    RequestRepaint();
}

// Copies the planes, so the caller's memory is needed just for this call. The planes must be
// packed without row padding. A frame arriving before the last was converted replaces it, and one
// that doesn't fit the current size is dropped silently.
void CVideoWnd::SetFrame(const PicturePlanes& picture)
{
    std::lock_guard lock(m_drawLock);
    if (m_dither.NeedsPrepare() || m_picture.empty() || picture.width != m_width || picture.height != m_height)
        return;
    const size_t luma = static_cast<size_t>(m_width) * m_height;
    const size_t chroma = static_cast<size_t>(m_width / 2) * (m_height / 2);
    if (m_delivered.size() < luma + 2 * chroma)
        return;
    std::memcpy(m_delivered.data(), picture.y, luma);
    std::memcpy(m_delivered.data() + luma, picture.u, chroma);
    std::memcpy(m_delivered.data() + luma + chroma, picture.v, chroma);
    m_deliveredPending = true;
    RequestRepaint();
}

// Converts a waiting frame into m_picture, at most once per delivery. It takes m_drawLock again
// although its callers here already hold it.
void CVideoWnd::TakeDeliveredPicture() const
{
    std::lock_guard lock(m_drawLock);
    if (!m_deliveredPending)
        return;
    // Cleared before converting, so a conversion that yields nothing is not retried and the
    // previous picture stays.
    m_deliveredPending = false;
    const size_t luma = static_cast<size_t>(m_width) * m_height;
    const size_t chroma = static_cast<size_t>(m_width / 2) * (m_height / 2);
    YuvPlanes planes { m_delivered.data(), m_delivered.data() + luma, m_delivered.data() + luma + chroma };
    void* converted = nullptr;
    m_dither.Convert(m_width, m_height, m_width / 2, &planes, &converted);
    if (const auto* bits = static_cast<const uint8_t*>(converted))
        std::memcpy(m_picture.data(), bits, std::min(luma * 3, m_picture.size()));
}

// Converts a frame for the caller without touching the shown picture. A separate converter and
// lock mean that it neither waits for painting nor changes the size set for display. The converter
// is prepared again when the size changes, and the result is null if it still isn't ready.
const uint8_t* CVideoWnd::ConvertFrame(const PicturePlanes& picture)
{
    std::lock_guard lock(m_analysisLock);
    if (picture.width != m_analysisWidth || picture.height != m_analysisHeight) {
        m_analysisDither.FreeBuffer();
        m_analysisDither.Prepare(picture.width, picture.height, 1, 0);
        m_analysisWidth = picture.width;
        m_analysisHeight = picture.height;
    }
    if (m_analysisDither.NeedsPrepare())
        return nullptr;
    YuvPlanes planes { const_cast<uint8_t*>(picture.y), const_cast<uint8_t*>(picture.u),
        const_cast<uint8_t*>(picture.v) };
    void* bits = nullptr;
    m_analysisDither.Convert(picture.width, picture.height, picture.width / 2, &planes, &bits);
    return static_cast<const uint8_t*>(bits);
}

void CVideoWnd::Redraw() { RequestRepaint(); }

// Deliveries come on the decode thread: the paint is asked for on the
// window's own thread, by the slot's name, so that Qt's event carries no
// data of ours between the threads.
// One request at a time: deliveries faster than the window paints post no
// further events until the posted one has run.
void CVideoWnd::RequestRepaint()
{
    // exchange returns the previous value, so true means that a request is already on its way and
    // will show this picture as well.
    if (m_repaintPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(this, "RepaintRequested", Qt::QueuedConnection);
}

// Repaints asked for by deliveries come at most every kPaintGapMs: a search
// delivers pictures far faster than a screen shows them, and every paint
// converts the picture on this thread. Until the paint, later deliveries
// only replace the picture it will show.
void CVideoWnd::RepaintRequested()
{
    if (m_sincePaint.isValid()) {
        const qint64 elapsed = m_sincePaint.elapsed();
        if (elapsed < kPaintGapMs) {
            // Waits out the rest of the gap: with a gap of 40 ms and 15 elapsed, the timer runs
            // 25. m_repaintPosted stays set meanwhile, so new deliveries add no events.
            QTimer::singleShot(int(kPaintGapMs - elapsed), this, &CVideoWnd::RepaintRequested);
            return;
        }
    }
    // From here a new delivery may post again. Clearing before update means that no picture is
    // missed: an earlier one is shown by this paint, a later one asks for its own.
    m_repaintPosted = false;
    update();
}

std::vector<AreaRect> CVideoWnd::SearchRects() const
{
    std::lock_guard lock(m_drawLock);
    return m_board.Rects();
}

size_t CVideoWnd::ObjectCount() const
{
    std::lock_guard lock(m_drawLock);
    return m_board.Objects().size();
}

void CVideoWnd::SetEditEnabled(bool on)
{
    std::lock_guard lock(m_drawLock);
    m_board.SetEditEnabled(on);
    // Selection handles appear or vanish with the edit state, so the window must be redrawn.
    RequestRepaint();
}

void CVideoWnd::UseTool(area::DrawShape shape)
{
    std::lock_guard lock(m_drawLock);
    m_board.UseTool(shape);
}

HeldPicture CVideoWnd::Picture() const
{
    std::lock_guard lock(m_drawLock);
    // Brings in a frame that has not been painted yet, so saving and printing get the newest
    // picture.
    TakeDeliveredPicture();
    return { m_picture, m_width, m_height };
}

bool CVideoWnd::SaveImage(const std::string& path, bool bitmap)
{
    // Picture gives up the lock before m_saver runs, so a slow save does not hold up deliveries.
    // The result is false without a picture or a saver, or when the saver fails.
    const HeldPicture picture = Picture();
    return !picture.Empty() && m_saver && m_saver(picture, path, bitmap);
}

bool CVideoWnd::Print(const RecordingStamp& stamp, int camera, const std::string& title)
{
    const HeldPicture picture = Picture();
    return !picture.Empty() && m_printer && m_printer(picture, stamp, camera, title);
}

bool CVideoWnd::OnWheel(QPoint globalPoint, int delta)
{
    const QPoint local = mapFromGlobal(globalPoint);
    if (!rect().contains(local))
        return false;
    std::lock_guard lock(m_drawLock);
    // A delta of zero counts with the negative ones.
    if (!m_zoom.ZoomRequest(delta <= 0, local.x(), local.y()))
        return false;
    // Skips the paint gap used for deliveries, so zooming responds at once.
    update();
    return true;
}

area::DocPoint CVideoWnd::ClientToDoc(area::DocPoint client) const { return m_zoom.ClientToDoc(client); }

void CVideoWnd::SetCursor(area::DrawCursor cursor) { setCursor(CursorShape(cursor)); }

// Renders the full window content in memory. Without a picture the result is plain black, with no
// rectangles.
QImage CVideoWnd::DrawPicture() const
{
    QImage target(area::kClientWidth, area::kClientHeight, QImage::Format_RGB32);
    std::lock_guard lock(m_drawLock);
    TakeDeliveredPicture();
    if (m_picture.empty()) {
        target.fill(Qt::black);
        return target;
    }
    // The shown region straight to the client size: bilinear when it is
    // smaller than the window, else the nearest pixel.
    const area::ZoomRect& zoom = m_zoom.Rect();
    const int regionWidth = zoom.right - zoom.left;
    const int regionHeight = zoom.bottom - zoom.top;
    // On success m_scaled holds a client-sized, bottom-up picture, so the copy merely flips it and
    // reorders the colours. Otherwise the region is sampled straight from m_picture.
    if (area::ScaleRegion(zoom.left, zoom.top, regionWidth, regionHeight, area::kClientWidth, area::kClientHeight,
            m_width, m_picture.data(), m_scaled.data(), m_rows.data()))
        CopyBottomUp(m_scaled.data(), area::kClientWidth, area::kClientHeight, 0, 0, area::kClientWidth,
            area::kClientHeight, target);
    else
        CopyBottomUp(m_picture.data(), m_width, m_height, zoom.left, zoom.top, regionWidth, regionHeight, target);
    DrawObjects(target);
    return target;
}

// Must run under m_drawLock, as it reads the board and the zoom. Drawing after the picture is
// scaled keeps the handles the same size at any zoom.
void CVideoWnd::DrawObjects(QImage& target) const
{
    QPainter painter(&target);
    for (const auto& object : m_board.Objects()) {
        const AreaRect r = m_zoom.DocToClient(object->Position());
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QColor(0, 255, 0, kAreaAlpha));
    }
    if (!m_board.EditEnabled())
        return;
    // XOR with white inverts what lies beneath, so handles stand out on light and dark alike: pure
    // green (0, 255, 0) turns into (255, 0, 255).
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const area::CDrawRect* object : m_board.Selection()) {
        for (int n = 1; n <= area::CDrawRect::kHandleCount; ++n) {
            const area::DocPoint handle = m_zoom.DocToClient(object->HandlePoint(n));
            // Centres 7 pixels on the point: a handle at x = 100 covers 97 to 103.
            painter.fillRect(QRect(handle.x - 3, handle.y - 3, 7, 7), Qt::white);
        }
    }
}

QImage CVideoWnd::Painted() const { return DrawPicture(); }

void CVideoWnd::paintEvent(QPaintEvent*)
{
    // Started before drawing, so the gap runs from one paint's start to the next and includes the
    // conversion time.
    m_sincePaint.start();
    const QImage frame = DrawPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

void CVideoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::lock_guard lock(m_drawLock);
    m_board.OnLButtonDown(Flags(event), At(event));
}

// Moves are passed on whatever buttons are held, unlike presses and releases, which are limited to
// the left one.
void CVideoWnd::mouseMoveEvent(QMouseEvent* event)
{
    std::lock_guard lock(m_drawLock);
    m_board.OnMouseMove(Flags(event), At(event));
}

void CVideoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::lock_guard lock(m_drawLock);
    m_board.OnLButtonUp(Flags(event), At(event));
}

} // namespace qarn::trovix
