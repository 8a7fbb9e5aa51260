#pragma once

// The view's live-end check for the player: a file whose data ended at the
// recorder's growing end (a zero-length packet) sends no end-of-file
// message, so once the channel has shown what it queued and a second has
// passed, the channel is told its file stalled and moves on to the next in
// the forward modes, as the view does once a second.

#include "Platform/Clock.h"
#include "Viewer/playback/engine/ClientSite.h"

#include <cstdint>
#include <vector>

namespace qarn::qsfplay {

class LiveEndCheck {
public:
    LiveEndCheck(qarn::platform::Clock& clock, int channels);
    // One look at a channel, at each turn of the main loop.
    void Look(int channel, qarn::engine::CClientSite& site, int playMode);

private:
    static constexpr uint64_t kNotArmed = UINT64_MAX;
    qarn::platform::Clock& m_clock;
    std::vector<uint64_t> m_armedAt; // per channel, when its file was seen stalled
};

} // namespace qarn::qsfplay
