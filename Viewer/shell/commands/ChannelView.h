#pragma once

// What the channel and screen-mode commands ask of the view: its layout,
// the channels' frames and recordings, panorama and the transport buttons.
// The view implements it; tests fake it.

namespace qarn::commands {

class IChannelView {
public:
    virtual ~IChannelView() = default;
    // Lays out `mode` tiles around the channel (the view draws them from
    // the order rows of the channel state).
    virtual void ShowChannelLayout(int mode, int channel) = 0;
    virtual void SetActiveFrame(int channel, bool on) = 0;
    // Shows or hides the zoom-crop button for the newly selected channel.
    virtual void ShowZoomCropFor(int channel) = 0;
    virtual void UpdateTransportButtons() = 0;
    // Wakes the channel's site, closes its recording and marks its tile empty.
    virtual void CloseChannel(int channel) = 0;
    // Panorama on, and showing a channel.
    virtual bool PanoramaOn() const = 0;
    virtual bool PanoramaShowsChannel() const = 0;
    virtual void TurnPanoramaOff() = 0;
    virtual void Pause() = 0;
};

} // namespace qarn::commands
