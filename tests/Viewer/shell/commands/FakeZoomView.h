/*
 * Lets tests follow zoom and panorama commands without drawing. The map holds the last state of
 * each tool button, while wheel steps are kept in order with their channel, direction and point.
 */
#pragma once

// A view that records what zoom and panorama ask of it.

#include "Viewer/shell/commands/ZoomCommands.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace commandstest {

struct FakeZoomView : qarn::commands::IZoomView {
    void SetToolButton(std::string_view name, bool pressed) override { buttons[std::string(name)] = pressed; }
    void RedrawVideo() override { ++redraws; }
    void StopAll() override { ++stops; }
    void PostReopenAtStoredTime() override { ++reopens; }
    void WheelZoom(int channel, bool in, int x, int y) override { wheels.emplace_back(channel, in, x, y); }

    std::map<std::string, bool> buttons;
    int redraws = 0;
    int stops = 0;
    int reopens = 0;
    std::vector<std::tuple<int, bool, int, int>> wheels;
};

} // namespace commandstest
