#pragma once

// The decode state of a video window and its pause switch: idle, running or
// paused, the stop request, and the auto-reset pause event through which a
// paused drawing path lets one picture by at a time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qarn::display {

enum class DecodeState { Idle = 0, Running = 1, Paused = 2 };

class PauseGate {
public:
    DecodeState State() const { return m_state.load(); }
    void SetState(DecodeState state) { m_state = state; }
    bool StopRequested() const { return m_stop.load(); }
    void SetStopRequest(bool stop) { m_stop = stop; }

    // Running -> paused (and the event cleared); paused -> running (and every
    // thread waiting let go); nothing in the other states.
    void SetPause(bool pause);
    // Running -> paused; paused stays paused and lets one picture through.
    // Nothing while idle or when a stop is requested.
    void PauseOrStep();

    // The drawing path, after a picture: while paused and no stop is
    // requested, waits for the event or a resume (without limit).
    void WaitWhilePaused();
    // Wakes every wait; the decode state becomes running when `decoding`
    // (so that a paused decode thread runs on to its end).
    void Release(bool decoding);
    void ResetEvent();

    // Threads waiting in WaitWhilePaused now.
    int Waiters() const;

private:
    void SetEvent();
    void LetEveryWaiterGo();

    std::atomic<DecodeState> m_state{DecodeState::Idle};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled = false;
    // Counts the resumes: a thread waiting when one comes goes on, even when
    // a pause follows before it is scheduled. Both the decode thread and
    // the render thread wait here; with the event alone the first took the
    // resume, and a pause at once after it (a turn of direction followed by
    // its step) cleared it before a loaded machine had woken either.
    uint64_t m_resumes = 0;
    int m_waiters = 0;
};

} // namespace qarn::display
