#pragma once

// StopAll's closing of every channel's recording: each channel in turn is
// stopped, then waited for until it reports that its reader has ended. All
// the waits together last a few seconds at most: a channel that has not
// ended by then is named in a trace line and the user-interface thread goes
// on with the next one.

#include "Platform/Clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qarn::viewqt {

inline constexpr uint32_t kStopAllLimitMs = 3000;

class IStoppingChannels {
public:
    virtual ~IStoppingChannels() = default;
    virtual int Count() const = 0;
    // Wakes the channel's threads and closes its recording.
    virtual void Stop(int channel) = 0;
    // True once the channel's reader has ended, false when the time ran out.
    virtual bool WaitStopped(int channel, uint32_t timeoutMs) = 0;
};

using TraceLine = std::function<void(const std::string& line)>;

// The channels that had not ended within the limit.
std::vector<int> StopAllWithin(IStoppingChannels& channels, qarn::platform::Clock& clock, uint32_t limitMs,
    const TraceLine& trace);

} // namespace qarn::viewqt
