#pragma once

// The clock of a --fake-clock run: the thread that drives the run moves it
// on, and a sleep of that thread moves it on by itself; every other thread's
// sleep waits until the driver has moved the clock far enough.

#include "Platform/Clock.h"

#include <thread>

namespace qarn::qsfplay {

class DrivenClock : public qarn::platform::Clock {
public:
    DrivenClock() : m_driver(std::this_thread::get_id()) {}
    uint64_t TickMs64() override { return m_fake.TickMs64(); }
    qarn::platform::LocalTime Now() override { return m_fake.Now(); }
    void Sleep(uint32_t ms) override
    {
        if (std::this_thread::get_id() == m_driver)
            m_fake.Advance(ms);
        else
            m_fake.Sleep(ms);
    }
    void Advance(uint64_t ms) { m_fake.Advance(ms); }
    // Threads other than the driver waiting for the clock.
    int Sleepers() const { return m_fake.Sleepers(); }

private:
    qarn::platform::FakeClock m_fake{qarn::platform::FakeClock::SleepMode::Block};
    const std::thread::id m_driver;
};

} // namespace qarn::qsfplay
