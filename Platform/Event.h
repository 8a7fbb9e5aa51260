#pragma once
// A Windows-style event: manual reset (stays set until Reset, wakes every
// waiter) or auto reset (one successful Wait consumes it and wakes one
// waiter). Timeouts run on the steady clock.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qarn::platform {

class Event {
public:
    enum class Reset { Manual, Auto };
    static constexpr uint32_t Infinite = 0xFFFFFFFFu; // INFINITE

    explicit Event(Reset mode = Reset::Auto, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void ResetEvent(); // ResetEvent: to the non-signalled state
    // True when the event was (or became) set within timeoutMs (0 = poll,
    // Infinite = no timeout); an auto-reset event is consumed by a true result.
    bool Wait(uint32_t timeoutMs = Infinite);
    bool IsSet() const; // without consuming

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Reset m_mode;
    bool m_set;
};

} // namespace qarn::platform
