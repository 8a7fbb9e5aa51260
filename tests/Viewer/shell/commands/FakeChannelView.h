/*
 * Stands in for the channel view in tests: each call is appended to a list or counted, and the
 * panorama answers come from flags that the test sets. Zoom crop calls leave no trace.
 */
#pragma once

// A view that records the layouts and channel changes asked of it.

#include "Viewer/shell/commands/ChannelView.h"

#include <utility>
#include <vector>

namespace commandstest {

struct FakeChannelView : qarn::commands::IChannelView {
    void ShowChannelLayout(int mode, int channel) override { layouts.emplace_back(mode, channel); }
    void SetActiveFrame(int channel, bool on) override { frames.emplace_back(channel, on); }
    void ShowZoomCropFor(int) override {}
    void UpdateTransportButtons() override { ++buttonUpdates; }
    void CloseChannel(int channel) override { closed.push_back(channel); }
    bool PanoramaOn() const override { return panorama; }
    // Needs both flags, so turning the panorama off also ends this answer while panoramaChannel
    // keeps its value.
    bool PanoramaShowsChannel() const override { return panorama && panoramaChannel; }
    void TurnPanoramaOff() override { panorama = false; }
    void Pause() override { ++pauses; }

    bool panorama = false;
    bool panoramaChannel = false;
    std::vector<std::pair<int, int>> layouts;
    std::vector<std::pair<int, bool>> frames;
    int buttonUpdates = 0;
    std::vector<int> closed;
    int pauses = 0;
};

} // namespace commandstest
