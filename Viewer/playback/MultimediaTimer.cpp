#include "Viewer/playback/MultimediaTimer.h"

#include "Platform/Clock.h"
#include "Platform/ThreadStart.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <thread>

// One periodic thread of a timer, from a Start to the Stop that ends it. The
// thread's state is shared with it, so that it outlives this object in the
// one case where the thread cannot be joined: the timer destroyed in its tick.
class CMultimediaTimer::TickThread {
public:
    TickThread(CMultimediaTimer& timer, unsigned periodMs, qarn::platform::Clock& clock)
        : m_thread(qarn::platform::StartThread([shared = m_shared, &timer, periodMs, &clock] {
              Run(*shared, timer, std::max(periodMs, 1u), clock);
          }))
    {
    }

    // Ends and joins the thread; on the thread itself (its timer destroyed
    // in its tick) leaves it to leave its loop once the tick returns.
    ~TickThread()
    {
        End();
        if (IsCallingThread())
            m_thread.detach();
        else
            m_thread.join();
    }

    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    // No tick begins after this returns; a tick in progress goes on.
    void End()
    {
        {
            std::lock_guard lock(m_shared->lock);
            m_shared->stop = true;
        }
        m_shared->wake.notify_all();
    }

    bool InTick() const
    {
        std::lock_guard lock(m_shared->lock);
        return m_shared->state == State::Ticking;
    }

    bool IsCallingThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    enum class State { Waiting, Ticking, Ended };

    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        State state = State::Waiting;
        bool stop = false;
    };

    static void Run(Shared& shared, CMultimediaTimer& timer, uint64_t periodMs, qarn::platform::Clock& clock)
    {
        std::unique_lock lock(shared.lock);
        uint64_t due = clock.TickMs64() + periodMs;
        while (WaitUntilDue(shared, lock, clock, due)) {
            shared.state = State::Ticking;
            lock.unlock();
            try {
                timer.OnTimer();
            } catch (...) {
                // A tick that throws ends that tick only.
            }
            lock.lock();
            shared.state = State::Waiting;
            // A tick that overran its period is followed at once by the next.
            due = std::max(due + periodMs, clock.TickMs64());
        }
        shared.state = State::Ended;
    }

    // Waits on the clock until `due`; false when told to end first.
    static bool WaitUntilDue(Shared& shared, std::unique_lock<std::mutex>& lock, qarn::platform::Clock& clock,
                             uint64_t due)
    {
        while (!shared.stop) {
            const uint64_t now = clock.TickMs64();
            if (now >= due)
                return true;
            shared.wake.wait_for(lock, std::chrono::milliseconds(due - now));
        }
        return false;
    }

    const std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::thread m_thread; // last: starts once m_shared exists
};

CMultimediaTimer::CMultimediaTimer() = default;

CMultimediaTimer::~CMultimediaTimer()
{
    StopAndWait();
    TickThreads own; // at most the thread of the tick that destroys this timer
    {
        std::lock_guard lock(m_lock);
        own.swap(m_ended);
    }
}

void CMultimediaTimer::EndRunningLocked()
{
    if (!m_runningThread)
        return;
    m_runningThread->End();
    m_ended.push_back(std::move(m_runningThread));
    m_running = 0;
    m_timerId = 0;
}

CMultimediaTimer::TickThreads CMultimediaTimer::TakeJoinableLocked(bool waitForTicks)
{
    TickThreads joinable;
    const auto keep = [waitForTicks](const std::unique_ptr<TickThread>& thread) {
        return thread->IsCallingThread() || (!waitForTicks && thread->InTick());
    };
    const auto kept = std::stable_partition(m_ended.begin(), m_ended.end(), keep);
    std::move(kept, m_ended.end(), std::back_inserter(joinable));
    m_ended.erase(kept, m_ended.end());
    return joinable;
}

int CMultimediaTimer::Start(unsigned periodMs)
{
    TickThreads joinable;
    {
        std::lock_guard lock(m_lock);
        if (m_running)
            return 0;
        joinable = TakeJoinableLocked(true);
    }
    joinable.clear(); // waits for the last ticks of earlier starts, outside the lock they may take

    std::lock_guard lock(m_lock);
    if (m_running)
        return 0;
    // Running before the thread starts: its first tick sees a running timer.
    m_running = 1;
    try {
        m_runningThread = std::make_unique<TickThread>(*this, periodMs, qarn::platform::SystemClock());
    } catch (const std::exception&) {
        m_running = 0;
        return 0;
    }
    if (++m_starts == 0)
        ++m_starts;
    m_timerId = m_starts;
    return 1;
}

int CMultimediaTimer::Stop()
{
    TickThreads joinable;
    {
        std::lock_guard lock(m_lock);
        EndRunningLocked();
        joinable = TakeJoinableLocked(false);
    }
    joinable.clear(); // threads that were not in a tick: they end at once
    return 1;
}

int CMultimediaTimer::StopAndWait()
{
    TickThreads joinable;
    bool ownTick = false;
    {
        std::lock_guard lock(m_lock);
        EndRunningLocked();
        joinable = TakeJoinableLocked(true);
        ownTick = !m_ended.empty();
    }
    joinable.clear(); // waits for ticks in progress, outside the lock they may take
    return ownTick ? 0 : 1;
}
