#pragma once

// The playback commands the view sends to its channels for the transport
// buttons: stop, play in a direction at the chosen speed, and joining the
// channels' play clocks.

#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/state/PlayState.h"

#include <cstdint>

namespace qarn::view {

inline constexpr int kCommandStop = 10;
inline constexpr int kAllChannels = -1;

struct ChannelCommand {
    int type = kCommandStop;
    uint32_t value = 0;
    bool operator==(const ChannelCommand&) const = default;
};

// The command of a play direction at a speed (-3..3). With the skin speeds
// 2 and 3 play key frames (every one, then every other); the template
// layout does so at speed 3 only.
ChannelCommand DirectionCommand(bool forward, int speed, bool skin);
// The key-frame skip of fast play: every other key frame at the top speed of
// the skin layout, else none.
uint32_t KeyFrameSkip(int speed, bool skin);

// The marks of the go-edge commands cleared, command 10 to every channel.
void SendStopToAll(IViewSiteTable& sites, ViewTimes& times);

// Plays `channel` (when open) or every open channel in a direction; backward
// play in the skin layout of the maker's H.264 stream marks the next forward
// play to re-seek.
void PlayAll(IViewSiteTable& sites, PlayState& state, bool forward, int channel);

// Every play clock to its channel's shown picture, then all to one time: the
// earliest open one playing forwards (or paused, over every site), the latest
// playing backwards.
void ResyncPlayClocks(IViewSiteTable& sites, int playMode);

} // namespace qarn::view
