/*
 * Stops the channels in turn against one shared deadline, so time spent on a slow channel is lost
 * to those after it.
 */
#include "Viewer/shell/viewqt/ViewCommandStopAll.h"

namespace qarn::viewqt {

std::vector<int> StopAllWithin(IStoppingChannels& channels, qarn::platform::Clock& clock, uint32_t limitMs,
    const TraceLine& trace)
{
    std::vector<int> late;
    const uint64_t deadline = clock.TickMs64() + limitMs;
    for (int channel = 0; channel < channels.Count(); ++channel) {
        channels.Stop(channel);
        const uint64_t now = clock.TickMs64();
        // Past the deadline the wait is 0, since the unsigned difference would wrap; later
        // channels are still stopped and asked once.
        const auto left = static_cast<uint32_t>(now < deadline ? deadline - now : 0);
        if (channels.WaitStopped(channel, left))
            continue;
        late.push_back(channel);
        if (trace)
            trace("StopAll: channel " + std::to_string(channel + 1) + " did not stop within " +
                std::to_string(limitMs) + " ms, going on");
    }
    return late;
}

} // namespace qarn::viewqt
