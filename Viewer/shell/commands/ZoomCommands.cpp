/*
 * Switches the zoom, zoom-crop and panorama tools and passes the mouse wheel to the selected
 * channel. OnZoom and OnPanorama call each other to release the other tool; each does so only
 * while the other's flag is set, so the nested call takes its switch-off path and does not call
 * back.
 */
#include "Viewer/shell/commands/ZoomCommands.h"

#include "Viewer/shell/commands/TransportCommands.h"

#include <mutex>

namespace qarn::commands {

void ZoomCommands::OnPanorama()
{
    PlayState& state = m_deps.state;
    if (state.panorama.load() == 0) {
        if (m_deps.display.zoomTool.load() != 0) {
            OnZoom();
        }
        state.panoramaChannel = -1;
        state.panorama = 1;
        m_deps.view.SetToolButton("Panorama", true);
        return;
    }
    // With no panorama channel chosen yet, only the flag and the button need resetting; the
    // recordings stay open.
    if (state.panoramaChannel.load() == -1) {
        state.panorama = 0;
        m_deps.view.SetToolButton("Panorama", false);
        return;
    }
    {
        // The render threads read the panorama fields together.
        const std::lock_guard<std::mutex> lock(state.panoramaLock);
        state.panorama = 0;
        state.panoramaChannel = -1;
    }
    m_deps.view.SetToolButton("Panorama", false);
    m_deps.view.RedrawVideo();
    if (m_deps.selected >= 0 && m_deps.selected < m_deps.sites.ChannelCount()) {
        // The position must be stored before StopAll closes the recordings, because the posted
        // reopen starts from it. Without a valid selection the earlier stored time stays.
        state.nTimeMs = static_cast<int32_t>(m_deps.sites.Site(m_deps.selected).DecodedTime());
    }
    m_deps.view.StopAll();
    m_deps.view.PostReopenAtStoredTime();
}

void ZoomCommands::OnZoom()
{
    if (m_deps.display.zoomTool.load() != 0) {
        m_deps.display.zoomTool = 0;
        m_deps.view.SetToolButton("Zoom", false);
        return;
    }
    m_deps.view.SetToolButton("Zoom", true);
    if (m_deps.state.panorama.load() != 0) {
        OnPanorama();
    }
    m_deps.display.zoomTool = 1;
}

void ZoomCommands::OnZoomCrop()
{
    const bool on = m_deps.display.panTool.load() == 0;
    m_deps.display.panTool = on ? 1 : 0;
    if (on) {
        m_deps.display.thirdTool = 0;
    }
    m_deps.view.SetToolButton("Zoom_Crop", on);
    for (int n = 0; n < m_deps.sites.ChannelCount(); ++n) {
        // The channels get the same command with 0 in both directions, whether the tool was just
        // pressed or released.
        m_deps.sites.Site(n).ExecuteCommand(kCommandZoomCropOff, 0);
    }
}

bool ZoomCommands::OnMouseWheel(int delta, int x, int y)
{
    const int selected = m_deps.selected;
    // In panorama the wheel works only on the panorama channel, so until one is chosen it does
    // nothing.
    if (m_deps.state.panorama.load() != 0 && m_deps.state.panoramaChannel.load() != selected) {
        return false;
    }
    if (selected < 0 || selected >= m_deps.sites.ChannelCount() || !m_deps.sites.Site(selected).IsOpen() ||
        m_deps.display.zoomTool.load() == 0) {
        return false;
    }
    m_deps.view.WheelZoom(selected, delta < 0, x, y);
    return true;
}

bool ZoomCommands::OnCommand(int id)
{
    if (id == kZoomCommand) {
        OnZoom();
        return true;
    }
    if (id == kPanoramaCommand) {
        OnPanorama();
        return true;
    }
    return false;
}

} // namespace qarn::commands
