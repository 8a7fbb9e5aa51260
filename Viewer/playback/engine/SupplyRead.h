#pragma once

// One read of the frame supply from a site's frame queue: which reading the
// site's own stream and play mode call for, and the camera maker's time
// stamp after the frame's bytes.

#include "Viewer/playback/FrameQueue.h"
#include "Viewer/state/PlayMode.h"

#include <cstdint>

namespace qarn::engine {

struct SupplyChoice {
    bool reverse = false;     // group-reversing slices
    bool appendStamp = false; // the maker's decoder wants the time stamp after the frame
};

// Slow backward play (mode 15 below speed 3, or stepping backwards) reads
// group by group, unless the site's own stream is the camera maker's H.264,
// whose decoder reads backwards by itself.
SupplyChoice ChooseSupply(bool makerStream, PlayMode siteMode, int speed);

struct SupplyRead {
    int bytes = 0; // frame bytes copied (without the time stamp)
    FrameReadInfo info;
    int32_t key = 0;
    bool stampTooBig = false; // no room was left for the time stamp
};

// Reads under the queue's lock, which the caller holds.
SupplyRead ReadSupplyFrame(CFrameQueue& queue, uint8_t* buffer, int capacity, SupplyChoice choice, bool force);

} // namespace qarn::engine
