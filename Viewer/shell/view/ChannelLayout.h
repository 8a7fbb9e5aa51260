#pragma once

// The tiles of the 1-, 4-, 9- and 16-way screen modes: which channel each
// tile shows, where it lies in the video area and which channel is heard.

#include "Viewer/state/PixelRect.h"

#include <array>
#include <vector>

namespace qarn::view {

using ChannelOrder = std::array<int, 32>;

// The video area of the template layout: left 11, top 10, 644 x 484.
inline constexpr PixelRect kTemplateVideoArea{11, 10, 11 + 644, 10 + 484};

// The layout group of a screen mode: 4 gives 1, 9 gives 2, 16 gives 3, any
// other 0.
int GroupIndex(int screenMode);
ChannelOrder IdentityOrder();

// Tile k of an N x N layout (N = 1..4) in the area, row by row.
PixelRect TileRect(const PixelRect& area, int mode, int k);

struct LayoutRequest {
    int mode = 4;
    int channel = 0;
    int channelCount = 32;
    // The group's order was rearranged by the operator; `order` is its row.
    bool customOrder = false;
    ChannelOrder order = IdentityOrder();
    bool panorama = false;
    int panoramaChannel = -1;
    // The skin's main screen rectangle; empty without one.
    PixelRect skinArea{};
};

struct PlacedTile {
    int site = 0;
    PixelRect rect;
    // An order entry beyond the tiles marks its site's tile flag.
    bool tileFlag = false;
    // Heard: the selected channel, or every tile in mode 1.
    bool audible = false;
};

struct ChannelLayoutPlan {
    int mode = 4;
    // The channel selected and the first tile index of the group.
    int selected = 0;
    int first = 0;
    std::vector<PlacedTile> tiles;
};

// Lays the tiles out. A mode that is not 1, 4, 9 or 16 or has more tiles
// than there are sites becomes the largest that fits, so the first tile of
// the group is never below 0.
ChannelLayoutPlan PlanChannelLayout(const LayoutRequest& request);

// The order row that ResetChannelOrder writes: the group of the selected
// channel first, then onwards, wrapping over the tiles.
ChannelOrder ResetOrderRow(int selectedChannel, int screenMode, int channelCount);

struct OpenTarget {
    int channel = 0;
    // The volume given after it opens: the chosen volume, -1 off, -2 mute.
    int volume = -1;
};

// The channels a go-to opens, in tile order: those of the group on screen
// below the channel count; with panorama on, only the panorama channel.
struct GoToPlan {
    int shownEnd = 0;
    std::vector<OpenTarget> targets;
};
GoToPlan PlanGoTo(int screenMode, int groupFirst, bool customOrder, const ChannelOrder& order, int channelCount,
    bool panorama, int panoramaChannel, int selectedChannel, int volume);

} // namespace qarn::view
