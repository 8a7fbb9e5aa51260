/*
 * Gives the transport commands a view without a window. Calls whose order matters go into lists,
 * repeated notices are only counted, and for button groups, slider and speed text just the latest
 * value is kept.
 */
#pragma once

// A view that records what the commands asked of it.

#include "Viewer/shell/commands/TransportView.h"

#include <map>
#include <string>
#include <vector>

namespace commandstest {

struct FakeTransportView : qarn::commands::ITransportView {
    int SelectedChannel() const override { return selected; }
    void EnableButtons(qarn::commands::ButtonGroup group, bool enabled) override { groups[group] = enabled; }
    void ShowTransportState(int type) override { states.push_back(type); }
    void UpdateTransportButtons() override { ++buttonUpdates; }
    void ReleaseZoomCrop() override { ++zoomCropReleases; }
    void ClearThirdDisplayFlag() override { ++thirdFlagClears; }
    bool PanoramaOn() const override { return panorama; }
    // Counts the call but leaves the panorama flag as it is, so PanoramaOn goes on answering what
    // the test set.
    void ShowPanoramaOff() override { ++panoramaOffs; }
    void ClearFlaggedBuffers() override { ++bufferClears; }
    void GoToDayEdge(bool end) override { edges.push_back(end); }
    void SetPositionSlider(int position) override { slider = position; }
    void ShowSpeedText(const std::string& text) override { speedText = text; }

    int selected = 0;
    bool panorama = false;
    std::map<qarn::commands::ButtonGroup, bool> groups;
    std::vector<int> states;
    int buttonUpdates = 0;
    int zoomCropReleases = 0;
    int thirdFlagClears = 0;
    int panoramaOffs = 0;
    int bufferClears = 0;
    std::vector<bool> edges;
    // Starts at -1 so that a slider never moved differs from one set to 0.
    int slider = -1;
    std::string speedText;
};

} // namespace commandstest
