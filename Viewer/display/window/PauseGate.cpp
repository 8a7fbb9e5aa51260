#include "Viewer/display/window/PauseGate.h"

namespace qarn::display {

void PauseGate::SetPause(bool pause)
{
    if (pause && m_state == DecodeState::Running) {
        m_state = DecodeState::Paused;
        ResetEvent();
    } else if (!pause && m_state == DecodeState::Paused) {
        m_state = DecodeState::Running;
        SetEvent();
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
    m_changed.wait(lock, [this] { return m_signalled; });
    m_signalled = false; // auto reset: one waiter goes through
}

void PauseGate::Release(bool decoding)
{
    SetEvent();
    if (decoding)
        m_state = DecodeState::Running;
}

void PauseGate::ResetEvent()
{
    std::lock_guard lock(m_lock);
    m_signalled = false;
}

void PauseGate::SetEvent()
{
    {
        std::lock_guard lock(m_lock);
        m_signalled = true;
    }
    m_changed.notify_all();
}

} // namespace qarn::display
