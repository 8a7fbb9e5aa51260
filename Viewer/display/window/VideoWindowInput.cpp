// Mouse and file-drop handling of a video window: selection, the channel
// alone, panorama source changes with their one-second debounce, the zoom
// tool (crop zoom and window growing), the pan tool.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Platform/Messages.h"

namespace qarn::display {

namespace msg = qarn::platform;

namespace {

constexpr uint32_t kClickDebounceMs = 1000;
constexpr uint32_t kMouseUpMessage = 0x1788;
constexpr uint32_t kReopenMessage = msg::WM_VIEW_REOPEN;

// Matches three exact sizes only: 352x288 passes, while 352x480 or 640x480 does not. ZoomAtPoint
// lets the window itself grow only for these.
bool SmallPicture(int width, int height)
{
    return (width == 320 && height == 240) || (width == 352 && height == 240) || (width == 352 && height == 288);
}

} // namespace

// Asking changes the state: an accepted click restarts the interval for all windows, while a
// refused one leaves it alone, so steady clicking still gets through about once a second.
bool VideoWindowCore::ClickAccepted()
{
    const uint32_t now = m_clockSource.TickMs();
    // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000300
    // it gives 0x400, that is 1024 ms, and the click is accepted.
    if (now - m_shared.clickTime.load() < kClickDebounceMs)
        return false;
    m_shared.clickTime = now;
    return true;
}

bool VideoWindowCore::PanoramaWithSource() const
{
    return m_playState.panorama.load() == 1 && m_playState.panoramaChannel.load() >= 0;
}

// Works as a toggle. Without a source (-1) this window's channel becomes the source and the other
// channels are stopped; with one, panorama is left and all channels are reopened.
void VideoWindowCore::PanoramaClick()
{
    const int channels = m_videoView.ChannelCount();
    if (m_playState.panoramaChannel.load() < 0) {
        {
            std::lock_guard lock(m_playState.panoramaLock);
            m_playState.panoramaChannel = m_channel;
        }
        for (int c = 0; c < channels; ++c)
            if (c != m_channel)
                m_videoView.StopChannel(c);
        return;
    }
    // Must run before the source is set to -1 below, as the source channel is its argument, and
    // before the channels are stopped, as the reopen message needs the kept time.
    m_videoView.KeepPanoramaTime(m_playState.panoramaChannel.load());
    {
        std::lock_guard lock(m_playState.panoramaLock);
        m_playState.panoramaChannel = -1;
    }
    m_videoView.ResetPanorama();
    for (int c = 0; c < channels; ++c)
        m_videoView.StopChannel(c);
    // Goes last, once every channel is stopped. It is sent, not posted, so the view has handled it
    // when this returns.
    m_videoView.SendViewMessage(kReopenMessage, 0, 0);
}

void VideoWindowCore::OnLeftButtonDown(int x, int y)
{
    if (m_outOfUse || m_playState.inputLocked.load())
        return;
    const bool panorama = m_playState.panorama.load() == 1;
    // ClickAccepted stands last because it uses up the interval: a click on a window without a
    // recording must not block the next real one.
    if (panorama && m_site && m_site->HasRecording() && ClickAccepted())
        PanoramaClick();
    // Reads the source again, since PanoramaClick may just have set or cleared it. While there is
    // a source, only its own window reacts further.
    if (PanoramaWithSource() && m_playState.panoramaChannel.load() != m_channel)
        return;
    const bool zoomTool = m_resources.zoomTool.load() != 0;
    // A click on an inactive window only selects it; zooming takes a click on a window that is
    // already active.
    if (m_activeBorder) {
        if (zoomTool && m_gate.State() != DecodeState::Idle)
            ZoomAtPoint(true, x, y);
    } else {
        SetActiveFrame(true);
        m_view.PostViewMessage(msg::WM_CHANNEL_REQUEST, msg::kChannelSelect, m_channel);
    }
    if (!(panorama && zoomTool) && m_playState.capture.load())
        SetWindowCursor(m_cursor = WindowCursor::Capture);
    // Comes after the capture cursor, so the pan hand wins when both are on.
    if (m_resources.panTool.load())
        SetWindowCursor(m_cursor = WindowCursor::PanGrab);
    // OnMouseMove measures the first pan step from this point.
    m_dragStart = {x, y};
}

void VideoWindowCore::OnLeftButtonUp(int x, int y)
{
    m_cursor = m_resources.panTool.load() ? WindowCursor::PanOpen : WindowCursor::Default;
    SetWindowCursor(m_cursor);
    const ViewRect placed = WindowRect();
    // Packs the point, moved by the window's position, into one number as x * 10000 + y. A click
    // at (300, 45) in a window placed at (100, 200) sends 4000245. The receiver can split it only
    // while y stays within 0 to 9999.
    m_videoView.SendViewMessage(kMouseUpMessage, static_cast<uintptr_t>(m_channel),
        static_cast<intptr_t>(x + placed.left) * 10000 + (y + placed.top));
}

void VideoWindowCore::OnRightButtonDown(int x, int y)
{
    if (m_playState.inputLocked.load())
        return;
    // Stricter than the left button: in panorama without a source the channel is -1, which matches
    // no window, so none of them zooms out.
    if (m_playState.panorama.load() == 1 && m_playState.panoramaChannel.load() != m_channel)
        return;
    if (m_resources.zoomTool.load() && m_gate.State() != DecodeState::Idle)
        ZoomAtPoint(false, x, y);
}

void VideoWindowCore::OnDoubleClick()
{
    if (m_outOfUse || m_playState.inputLocked.load())
        return;
    if (PanoramaWithSource() && m_playState.panoramaChannel.load() != m_channel)
        return;
    // Shares its interval with the single click. In panorama, a first press that was accepted on a
    // window with a recording makes a double click within the same second fail here.
    if (!ClickAccepted())
        return;
    if (m_resources.zoomTool.load())
        return;
    const int channel = PanoramaWithSource() ? m_playState.panoramaChannel.load() : m_channel;
    m_view.PostViewMessage(msg::WM_CHANNEL_REQUEST, msg::kChannelAlone, channel);
}

void VideoWindowCore::OnMouseMove(int x, int y, bool leftDown)
{
    if (m_resources.zoomTool.load())
        m_cursor = WindowCursor::ZoomTool;
    else if (m_playState.panorama.load() == 1)
        m_cursor = WindowCursor::Panorama;
    else if (m_resources.panTool.load())
        m_cursor = WindowCursor::PanOpen;
    else
        m_cursor = WindowCursor::Default;
    // An actual drag overrides the cursor chosen above, even that of the zoom tool or panorama.
    if (leftDown && m_resources.panTool.load()) {
        m_cursor = WindowCursor::PanGrab;
        {
            // Drawing uses the zoom rectangle under the same lock, so it never meets a half-moved
            // one.
            std::lock_guard draw(m_shared.drawLock);
            PanZoomRect(m_codecZoom, m_dragStart.x, m_dragStart.y, x, y, m_sourceWidth, m_sourceHeight);
        }
        // The start follows the mouse, so each event pans by the distance since the previous one,
        // not since the press.
        m_dragStart = {x, y};
        RepaintLater();
    }
    SetWindowCursor(m_cursor);
}

void VideoWindowCore::OnFilesDropped(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // The whole path of the first file; the view reads it during the call.
    const std::string& path = paths.front();
    m_videoView.SendViewMessage(msg::WM_VIDEO_DROPFILES, static_cast<uintptr_t>(m_channel),
        reinterpret_cast<intptr_t>(path.c_str()));
}

void VideoWindowCore::SetActiveFrame(bool active)
{
    m_activeBorder = active;
    std::lock_guard draw(m_shared.drawLock);
    DrawBorder(active);
    RepaintLater();
}

// Zooms in one of two ways: a small picture at native size first makes its window grow, and when
// that is not possible the crop inside the window changes by one level.
void VideoWindowCore::ZoomAtPoint(bool zoomIn, int x, int y)
{
    std::unique_lock draw(m_shared.drawLock);
    const bool grows = m_pending.zoomLevel == 0 && m_playState.screenMode.load() == 1
        && m_playState.nativeSize == 1 && SmallPicture(m_format.width, m_format.height);
    if (grows) {
        ViewRect area = m_view.SkinVideoArea();
        if (area.IsEmpty())
            area = kDefaultVideoArea;
        PixelRect window{m_placement.left, m_placement.top, m_placement.right + 2, m_placement.bottom + 2};
        // When the window cannot change any further, control falls through to the crop zoom below.
        if (GrowWindowRect(area, window, zoomIn)) {
            // The count is taken before the lock is released for PlaceWindow and stored once the
            // lock is held again.
            const int steps = m_pending.windowZoomSteps + (zoomIn ? 1 : -1);
            draw.unlock();
            // Placed from its screen rectangle, as the view's client area
            // starts at the screen origin.
            PlaceWindow({window.left - 2, window.top - 2, window.left - 2 + window.Width(),
                window.top - 2 + window.Height()});
            draw.lock();
            m_pending.windowZoomSteps = steps;
            return;
        }
    } else {
        m_pending.windowZoomSteps = 0;
    }
    // Keeps the level within 0 to maxZoomLevel; at either end the click changes nothing and causes
    // no repaint.
    if ((!zoomIn && m_pending.zoomLevel == 0) || (zoomIn && m_pending.zoomLevel >= m_pending.maxZoomLevel))
        return;
    ZoomStep(m_pending, zoomIn, x, y, m_displayWidth, m_displayHeight, m_format.width, m_format.height);
    draw.unlock();
    RepaintLater();
}

} // namespace qarn::display
