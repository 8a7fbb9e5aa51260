#pragma once

// The clock of a --fake-clock run: the thread that drives the run moves it
// on, and a sleep of that thread moves it on by itself; every other thread's
// sleep waits until the driver has moved the clock far enough. A sleeper the
// driver leaves waiting (it joins that thread, say) moves the clock itself
// after a short real wait, so the run never locks up.

#include "Platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qarn::qsfplay {

class DrivenClock : public qarn::platform::Clock {
public:
    DrivenClock() : m_driver(std::this_thread::get_id()) {}
    uint64_t TickMs64() override
    {
        std::lock_guard lock(m_mutex);
        return m_tick;
    }
    qarn::platform::LocalTime Now() override { return m_start.Now(); }
    void Sleep(uint32_t ms) override
    {
        if (std::this_thread::get_id() == m_driver) {
            Advance(ms);
            return;
        }
        std::unique_lock lock(m_mutex);
        const uint64_t wake = m_tick + ms;
        ++m_sleepers;
        if (!m_cv.wait_for(lock, kLeftWaiting, [&] { return m_tick >= wake; }))
            m_tick = std::max(m_tick, wake);
        --m_sleepers;
        lock.unlock();
        m_cv.notify_all();
    }
    void Advance(uint64_t ms)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tick += ms;
        }
        m_cv.notify_all();
    }
    // Threads other than the driver waiting for the clock.
    int Sleepers() const
    {
        std::lock_guard lock(m_mutex);
        return m_sleepers;
    }

private:
    static constexpr auto kLeftWaiting = std::chrono::milliseconds(100);
    qarn::platform::FakeClock m_start; // the local time, 2024-01-05 09:00 on
    const std::thread::id m_driver;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_tick = 1000;
    int m_sleepers = 0;
};

} // namespace qarn::qsfplay
