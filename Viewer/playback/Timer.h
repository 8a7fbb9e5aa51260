#pragma once

// Periodic timers that call a virtual operation of their owner. Two kinds
// share this base: CMultimediaTimer (ticks on a timer thread of its own) and
// CStdTimer (ticks on the owner's thread, from its event loop).

#include <atomic>
#include <cstdint>

class CTimer {
public:
    virtual ~CTimer() = default;
    virtual int Start(unsigned periodMs) = 0;
    virtual int Stop() = 0;
    virtual int IsRunning() const { return m_running; }
    // The periodic work of the owner.
    virtual void OnTimer() {}

protected:
    std::atomic<int> m_running{0};
    uint32_t m_timerId = 0;
};
