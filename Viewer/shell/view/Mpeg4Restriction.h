#pragma once
// The 9- and 16-way layouts are refused while MPEG-4 pictures (an open
// channel's recording, or the recorder's encoder) meet a computer with at
// most 128 MiB of memory. Decided each time the open channels have all
// reported their first picture.

#include "Viewer/shell/view/ViewSites.h"

#include <cstdint>

namespace qarn::view {

inline constexpr uint64_t kSmallComputerMemory = 134217728;
inline constexpr const char* kMpeg4LayoutMessage =
    "9 and 16 Channel Screen Mode not supported, when searching MPEG4.";

struct Mpeg4Inputs {
    // The recorder's video encoder is MPEG-4.
    bool mpeg4Recorder = false;
    // Total physical memory in bytes; 0 when unknown (no restriction).
    uint64_t physicalMemory = 0;
    int selectedChannel = 0;
};

struct Mpeg4Restriction {
    // The 9- and 16-way layouts (and their buttons) are refused.
    bool restrict9And16 = false;
    // The 9- or 16-way layout in use drops to 4 tiles from this channel, with
    // the message; -1 keeps the layout.
    int fourTilesFrom = -1;
};

Mpeg4Restriction DecideMpeg4Restriction(IViewSiteTable& sites, int screenMode, const Mpeg4Inputs& inputs);

} // namespace qarn::view
