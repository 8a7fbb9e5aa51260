#pragma once

// Four channels for the image-adjust tests: which are open, which show their
// point-of-sale window, and which were asked to redraw.

#include "Viewer/display/adjust/ImageFilterModel.h"

#include <set>
#include <vector>

namespace qarn::display {

class FakeChannels : public IAdjustChannels {
public:
    int ChannelCount() const override { return 4; }
    int SelectedChannel() const override { return selected; }
    bool IsOpen(int channel) const override { return !closed.count(channel); }
    bool ShowsPointOfSale(int channel) const override { return pos.count(channel) > 0; }
    void InvalidateVideo(int channel) override { redrawn.push_back(channel); }

    int selected = 0;
    std::set<int> closed;
    std::set<int> pos;
    std::vector<int> redrawn;
};

} // namespace qarn::display
