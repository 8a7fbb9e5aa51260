#pragma once

// What the view's start decides about its sites: how many it initialises,
// the progress shown meanwhile, and the layout it starts in.

namespace qarn::view {

// The sites initialised: the channel count, and with 8 channels a ninth
// that fills the ninth tile of the 3 x 3 layout.
int SitesToInitialize(int channelCount);
// Progress in percent after site `n` (from 0).
int InitProgress(int n, int channelCount);

struct StartLayout {
    int mode = 4;
    int channel = 0;
};
// A start time on the command line starts in mode 1 on its channel;
// otherwise the screen mode from channel 0.
StartLayout StartLayoutOf(bool commandLineStart, int startChannel, int screenMode, int channelCount);

} // namespace qarn::view
