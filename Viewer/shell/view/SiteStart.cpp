#include "Viewer/shell/view/SiteStart.h"

namespace qarn::view {

int SitesToInitialize(int channelCount)
{
    return channelCount == 8 ? 9 : channelCount;
}

int InitProgress(int n, int channelCount)
{
    return channelCount > 0 ? (n + 1) * 100 / channelCount : 100;
}

StartLayout StartLayoutOf(bool commandLineStart, int startChannel, int screenMode, int channelCount)
{
    if (!commandLineStart) {
        return {screenMode, 0};
    }
    // A channel the recorder does not have starts on the first.
    const int channel = startChannel >= 0 && startChannel < channelCount ? startChannel : 0;
    return {1, channel};
}

} // namespace qarn::view
