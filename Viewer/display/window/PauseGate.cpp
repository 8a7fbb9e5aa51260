/*
 * Holds threads in WaitWhilePaused while the state is paused. A step sets m_signalled, which one
 * waiter uses up; a resume also raises m_resumes, which frees all threads waiting at that moment.
 * The state and stop flag are atomics read without m_lock, which guards the event and both counts.
 */
#include "Viewer/display/window/PauseGate.h"

namespace qarn::display {

void PauseGate::SetPause(bool pause)
{
    if (pause && m_state == DecodeState::Running) {
        m_state = DecodeState::Paused;
        // A resume leaves the signal set; uncleared, it would let the first wait of this pause
        // straight through.
        ResetEvent();
    } else if (!pause && m_state == DecodeState::Paused) {
        m_state = DecodeState::Running;
        LetEveryWaiterGo();
    }
}

void PauseGate::PauseOrStep()
{
    if (m_stop)
        return;
    if (m_state == DecodeState::Running) {
        m_state = DecodeState::Paused;
        ResetEvent();
    } else if (m_state == DecodeState::Paused) {
        SetEvent();
    }
}

void PauseGate::WaitWhilePaused()
{
    if (m_state != DecodeState::Paused || m_stop)
        return;
    std::unique_lock lock(m_lock);
    const uint64_t resumes = m_resumes;
    ++m_waiters;
    // The stop flag is not tested here, so a stop needs Release after it to wake the waiters.
    m_changed.wait(lock, [&] { return m_signalled || m_resumes != resumes; });
    --m_waiters;
    if (m_resumes == resumes)
        m_signalled = false; // auto reset: one waiter goes through a step
}

void PauseGate::Release(bool decoding)
{
    LetEveryWaiterGo();
    if (decoding)
        m_state = DecodeState::Running;
}

void PauseGate::ResetEvent()
{
    std::lock_guard lock(m_lock);
    m_signalled = false;
}

int PauseGate::Waiters() const
{
    std::lock_guard lock(m_lock);
    return m_waiters;
}

void PauseGate::SetEvent()
{
    {
        std::lock_guard lock(m_lock);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void PauseGate::LetEveryWaiterGo()
{
    {
        std::lock_guard lock(m_lock);
        m_signalled = true;
        ++m_resumes;
    }
    m_changed.notify_all();
}

} // namespace qarn::display
