#pragma once

// What the transport commands ask of the view around the channels: its
// button groups, indicators, sliders, zoom and panorama display, and the
// go-to of the selected date. The view implements it; tests fake it.

#include <string>

namespace qarn::commands {

enum class ButtonGroup { Calendar, Forward, Backward };

class ITransportView {
public:
    virtual ~ITransportView() = default;
    virtual int SelectedChannel() const = 0;
    virtual void EnableButtons(ButtonGroup group, bool enabled) = 0;
    // 0 paused, 1 forward, 2 backward, 3 fast forward, 4 fast backward.
    virtual void ShowTransportState(int type) = 0;
    virtual void UpdateTransportButtons() = 0;
    // Zoom-crop off in the display flags and on its skin button (the
    // channels' crop command is sent by the caller).
    virtual void ReleaseZoomCrop() = 0;
    // Clears the display flag that follows zoom and zoom-crop.
    virtual void ClearThirdDisplayFlag() = 0;
    virtual bool PanoramaOn() const = 0;
    // Clears the panorama channel and redraws the tiles; panorama stays on.
    virtual void ShowPanoramaOff() = 0;
    // Empties the decoder buffer of every channel whose channel flag is set.
    virtual void ClearFlaggedBuffers() = 0;
    // Goes to the start (00:00:00.000, first run) or the end (23:59:59.999,
    // second run) of the selected date on the displayed channels.
    virtual void GoToDayEdge(bool end) = 0;
    virtual void SetPositionSlider(int position) = 0;
    virtual void ShowSpeedText(const std::string& text) = 0;
};

} // namespace qarn::commands
