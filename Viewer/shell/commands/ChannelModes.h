#pragma once

// Which channels the view shows: the screen mode, the next group, adding
// and removing a channel of the layout, the selected channel and the
// single-channel toggle a video window asks for by a double-click.

#include "Platform/Clock.h"
#include "Viewer/shell/commands/ChannelView.h"
#include "Viewer/shell/commands/CommandGate.h"
#include "Viewer/shell/view/ChannelLayout.h"
#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/state/PlayState.h"

#include <array>

namespace qarn::commands {

inline constexpr int kModeButtonFirst = 1332;
inline constexpr int kModeButtonLast = 1339;

struct ChannelModeState {
    int screenMode = 4;
    int prevScreenMode = 4;
    int selected = 0;
    int channelCount = 32;
    bool skin = false;
    // For each layout group, the channel of each tile; a value at or above
    // the tile count marks a removed channel (the channel plus the count).
    std::array<view::ChannelOrder, 4> order{view::IdentityOrder(), view::IdentityOrder(), view::IdentityOrder(),
        view::IdentityOrder()};
    std::array<bool, 4> customOrder{};
};

struct ChannelModeDeps {
    ChannelModeState& layout;
    view::IViewSiteTable& sites;
    PlayState& state;
    IChannelView& view;
    CommandGate& gate;
    platform::Clock& clock;
};

// The mode of a mode button (1332..1339).
int ScreenModeOfButton(int id);

class ChannelModes {
public:
    explicit ChannelModes(const ChannelModeDeps& deps) : m_deps(deps) {}

    // False for a channel outside those in use (nothing changes).
    bool SelectChannel(int channel);
    // Adds (show) or removes a channel in the current layout; a channel
    // outside those in use is ignored.
    bool ToggleChannel(int channel, bool show);
    // Each returns false when the command was dropped.
    bool OnScreenMode(int id);
    bool OnNextChannels();
    // The double-click of a video window: the selected channel alone, or
    // back to the mode it came from.
    void ToggleSingleChannel();
    // Lays out `mode` tiles around the channel and keeps the mode.
    void Show(int mode, int channel);

private:
    int TileCount() const;
    void NextChannels();

    ChannelModeDeps m_deps;
};

} // namespace qarn::commands
