#pragma once

// CStdTimer: a periodic timer whose ticks run on the thread of its host's
// event loop (a QTimer in the programs, ManualTimerHost in headless use),
// never overlapping that thread's other work.

#include "Platform/Clock.h"
#include "Viewer/playback/Timer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

class CStdTimer;

// What runs standard timers: starts and kills them and, on its own thread,
// calls CStdTimer::StdTimerProc with itself and the identifier at each
// period. Each host keeps the running timers it started by identifier, so
// identifiers need only be unique within one host.
class IStdTimerHost {
public:
    virtual ~IStdTimerHost() = default;
    // A new timer's identifier, 0 when none can be started.
    virtual uint32_t SetTimer(unsigned periodMs) = 0;
    virtual bool KillTimer(uint32_t timerId) = 0;

private:
    friend class CStdTimer;
    // The running timers of this host; the lock guards only the map.
    std::mutex m_timersLock;
    std::map<uint32_t, CStdTimer*> m_timers;
};

class CStdTimer : public CTimer {
public:
    explicit CStdTimer(IStdTimerHost& host) : m_host(host) {}
    ~CStdTimer() override;
    CStdTimer(const CStdTimer&) = delete;
    CStdTimer& operator=(const CStdTimer&) = delete;

    int Start(unsigned periodMs) override;
    int Stop() override;

    // One tick of a timer of `host`: looks it up under the host's lock and
    // calls OnTimer outside it. Identifiers the host does not run do nothing.
    static void StdTimerProc(IStdTimerHost& host, uint32_t timerId);

private:
    IStdTimerHost& m_host;
};

// A host whose ticks the caller drives: Tick() fires every live timer once
// (in identifier order). For headless reading and tests.
class ManualTimerHost : public IStdTimerHost {
public:
    uint32_t SetTimer(unsigned periodMs) override;
    bool KillTimer(uint32_t timerId) override;
    void Tick();
    size_t LiveTimers() const { return m_periods.size(); }
    // The next KillTimer calls fail (the timer stays live).
    void FailKills(int count) { m_failKills = count; }

private:
    std::map<uint32_t, unsigned> m_periods;
    uint32_t m_lastId = 0;
    int m_failKills = 0;
};

// A host whose timers fall due on a clock: Tick() fires, in identifier
// order, each live timer whose period has passed since it was set or last
// fired. For headless playing and tests on a fake clock.
class ClockTimerHost : public IStdTimerHost {
public:
    explicit ClockTimerHost(qarn::platform::Clock& clock) : m_clock(clock) {}
    uint32_t SetTimer(unsigned periodMs) override;
    bool KillTimer(uint32_t timerId) override;
    void Tick();

private:
    struct Timer {
        unsigned period;
        uint64_t next;
    };
    qarn::platform::Clock& m_clock;
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_lastId = 0;
};
