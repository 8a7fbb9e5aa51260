#pragma once

// Zoom, zoom-crop and panorama, and the mouse wheel that zooms into the
// selected channel. Zoom and panorama exclude each other: turning one on
// turns the other off.

#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/PlayState.h"

#include <string_view>

namespace qarn::commands {

inline constexpr int kZoomCommand = 1103;
inline constexpr int kPanoramaCommand = 1346;

// What zoom and panorama ask of the view. The view implements it; tests
// fake it.
class IZoomView {
public:
    virtual ~IZoomView() = default;
    // Presses or releases a tool button: "Zoom", "Panorama" or "Zoom_Crop".
    virtual void SetToolButton(std::string_view name, bool pressed) = 0;
    // Redraws every site's video window.
    virtual void RedrawVideo() = 0;
    // Closes every channel's recording.
    virtual void StopAll() = 0;
    // Posts the request to reopen every tile at the play state's stored time.
    virtual void PostReopenAtStoredTime() = 0;
    // Hands a wheel turn to the channel's zoom (`in`: the wheel turned
    // towards the operator) at the cursor's screen point.
    virtual void WheelZoom(int channel, bool in, int x, int y) = 0;
};

struct ZoomDeps {
    view::IViewSiteTable& sites;
    PlayState& state;
    DisplayResources& display;
    IZoomView& view;
    // The selected channel.
    const int& selected;
};

class ZoomCommands {
public:
    explicit ZoomCommands(const ZoomDeps& deps) : m_deps(deps) {}

    void OnPanorama();
    void OnZoom();
    void OnZoomCrop();
    // True when the selected channel took the wheel; the base handling runs
    // in every case.
    bool OnMouseWheel(int delta, int x, int y);
    // Runs 1103 (zoom) or 1346 (panorama); false for other ids.
    bool OnCommand(int id);

private:
    ZoomDeps m_deps;
};

} // namespace qarn::commands
