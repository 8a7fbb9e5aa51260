/*
 * Lets threads wait for a flag guarded by a mutex, with a condition variable waking them to look
 * again.
 */
#include "Platform/Event.h"

#include <chrono>

namespace qarn::platform {

Event::Event(Reset mode, bool initiallySet)
    : m_mode(mode)
    , m_set(initiallySet)
{
}

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_mode == Reset::Manual) {
        m_cv.notify_all();
    } else {
        m_cv.notify_one();
    }
}

void Event::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool Event::Wait(uint32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The flag decides, not the wake-up: a spurious one keeps waiting.
    const auto ready = [this] { return m_set; };
    bool signalled;
    if (timeoutMs == Infinite) {
        m_cv.wait(lock, ready);
        signalled = true;
    } else {
        signalled = m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (signalled && m_mode == Reset::Auto) {
        // Cleared under the lock that saw it set, so two waiters cannot both take one signal.
        m_set = false;
    }
    return signalled;
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

} // namespace qarn::platform
