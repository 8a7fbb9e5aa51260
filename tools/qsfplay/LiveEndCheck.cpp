/*
 * Keeps one start time per channel: the first Look that finds an empty queue at the live end arms
 * it, and later ones measure from it until the wait fires or is broken.
 */
#include "tools/qsfplay/LiveEndCheck.h"

#include "Viewer/state/PlayMode.h"

namespace qarn::qsfplay {

namespace {
constexpr uint64_t kStallDelayMs = 1000;

bool IsForward(int mode)
{
    return mode == kPlayForward || mode == kPlayFastForward || mode == kPlayStepForward;
}
} // namespace

LiveEndCheck::LiveEndCheck(qarn::platform::Clock& clock, int channels)
    : m_clock(clock), m_armedAt(static_cast<size_t>(channels), kNotArmed)
{
}

void LiveEndCheck::Look(int channel, qarn::engine::CClientSite& site, int playMode)
{
    uint64_t& armed = m_armedAt[static_cast<size_t>(channel)];
    // Newly queued frames restart the full second. Armed at 5000, a Look at 5999 still waits and
    // one at 6000 fires.
    if (!site.IsLiveEnd() || site.GetQueuedFrameCount() != 0) {
        armed = kNotArmed;
        return;
    }
    const uint64_t now = m_clock.TickMs64();
    if (armed == kNotArmed) {
        armed = now;
        return;
    }
    if (now - armed < kStallDelayMs)
        return;
    armed = kNotArmed;
    if (IsForward(playMode))
        site.SignalStall();
    site.ClearLiveEnd();
}

} // namespace qarn::qsfplay
