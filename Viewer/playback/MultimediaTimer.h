#pragma once

// CMultimediaTimer: a periodic timer whose ticks run on a thread of its own,
// one thread per start. Timers share nothing: the ticks of different timers
// run at the same time, and no lock is held while a tick runs.
//
// Stop never waits for a tick in progress (that tick may be waiting on the
// caller): once it returns no further tick begins, and the tick in progress,
// if any, ends on its own. A thread that was not in a tick is joined by Stop
// at once; one that was is joined later by StopAndWait, the next Start or the
// destructor, which wait for its last tick. So a tick may stop, restart or
// stop another timer.
//
// A derived class whose ticks use its own members calls StopAndWait in its
// destructor, before those members go. A timer destroyed from within its own
// tick cannot wait for the thread that runs it: that one thread is left to
// end by itself right after the tick returns.

#include "Viewer/playback/Timer.h"

#include <memory>
#include <mutex>
#include <vector>

class CMultimediaTimer : public CTimer {
public:
    CMultimediaTimer();
    ~CMultimediaTimer() override;
    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    int Start(unsigned periodMs) override;
    int Stop() override;

    // Stop, then waits until no tick of this timer runs and joins its
    // threads. Within a tick of this timer it cannot wait for itself: it
    // stops the timer and returns 0, and the thread is joined later.
    int StopAndWait();

private:
    class TickThread;
    using TickThreads = std::vector<std::unique_ptr<TickThread>>;

    // Under m_lock: ends the running thread (no further tick begins) and keeps it.
    void EndRunningLocked();
    // Under m_lock: the ended threads the calling thread may join now; with
    // `waitForTicks` false only those not in a tick (they end at once).
    TickThreads TakeJoinableLocked(bool waitForTicks);

    std::mutex m_lock;                            // guards the members below and m_timerId
    std::unique_ptr<TickThread> m_runningThread;  // set while running
    TickThreads m_ended;                          // told to end, not yet joined
    uint32_t m_starts = 0;                        // starts so far; names the running one
};
