#pragma once

// The view's window timers, one per identifier: the two one-shot start
// timers, the one-second refresh and a stall-recovery timer per channel.
// Arming a running timer starts its period afresh. Ticks arrive on the
// host's thread; the handler may kill or re-arm any timer, its own too.

#include "Viewer/playback/StdTimer.h"

#include <functional>
#include <map>
#include <memory>

namespace qarn::view {

inline constexpr int kRefreshTimer = 100;
inline constexpr int kSkinStartTimer = 107;
inline constexpr int kFormStartTimer = 108;
inline constexpr int kFirstStallTimer = 109;

inline constexpr unsigned kStartDelayMs = 100;
inline constexpr unsigned kRefreshPeriodMs = 1000;
inline constexpr unsigned kStallDelayMs = 1000;

inline int StallTimerOf(int channel)
{
    return kFirstStallTimer + channel;
}

class ViewTimers {
public:
    using Handler = std::function<void(int id)>;
    ViewTimers(IStdTimerHost& host, Handler onTimer);
    ~ViewTimers();
    ViewTimers(const ViewTimers&) = delete;
    ViewTimers& operator=(const ViewTimers&) = delete;

    bool Arm(int id, unsigned periodMs);
    void Kill(int id);
    void KillAll();
    bool IsArmed(int id) const;

private:
    class Entry;
    IStdTimerHost& m_host;
    Handler m_onTimer;
    // Entries live as long as the set: a tick may kill its own timer.
    std::map<int, std::unique_ptr<Entry>> m_entries;
};

} // namespace qarn::view
