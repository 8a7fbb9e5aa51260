#pragma once

// CMultimediaTimer: a periodic timer whose ticks run on a timer thread. While
// a tick runs, the process-wide registry lock is held, so that Stop (which
// takes the same lock) returns only when no tick of the timer is running.
// The lock is recursive: a tick may stop its own or another timer. A derived
// class stops the timer in its own destructor, before its members go.

#include "Viewer/playback/Timer.h"

#include <memory>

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
    std::unique_ptr<Ticker> m_ticker;
};
