#pragma once

// CMultimediaTimer: a periodic timer whose ticks run on a timer thread. While
// a tick runs, the process-wide registry lock is held, so that Stop (which
// takes the same lock) returns only when no tick of the timer is running.
// The lock is recursive: a tick may stop, start or destroy its own or another
// timer. A derived class stops the timer in its own destructor, before its
// members go.
//
// Every timer thread is joined, never detached. Stop called outside a tick
// ends the thread and joins it before returning. Inside a tick (on a timer
// thread, or within a direct call of MultimediaTimerProc) a join could wait
// on the thread of this very tick, or on a thread waiting for the registry
// lock this tick holds, so the thread is only told to end its loop (after the
// tick in progress returns) and is kept by the timer. The next Start, Stop or
// destruction of that timer outside a tick joins it. A timer destroyed inside
// a tick hands its threads to the registry, which joins them at the next
// Start, Stop or destruction of any timer outside a tick, and when it goes.

#include "Viewer/playback/Timer.h"

#include <memory>
#include <vector>

class CMultimediaTimer : public CTimer {
public:
    CMultimediaTimer();
    ~CMultimediaTimer() override;
    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    int Start(unsigned periodMs) override;
    int Stop() override;

    // The tick of a system timer: looks the identifier up and calls OnTimer
    // under the registry lock. Unknown identifiers do nothing.
    static void MultimediaTimerProc(uint32_t timerId);

private:
    struct Ticker;
    struct Registry;
    using Tickers = std::vector<std::unique_ptr<Ticker>>;

    static Registry& TheRegistry();
    // Under the registry lock: takes the running thread out of the registry
    // and tells it to end, keeping it among the threads still to be joined.
    void EndRunningLocked();
    // Under the registry lock: the threads the caller may join once it has
    // released the lock (none inside a tick).
    Tickers TakeJoinableLocked();

    std::unique_ptr<Ticker> m_ticker;  // the running thread
    Tickers m_ended;                   // told to end, not yet joined
};
