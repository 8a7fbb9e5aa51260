#include "Viewer/playback/MultimediaTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<uint32_t, CMultimediaTimer*>& Registry()
{
    static std::map<uint32_t, CMultimediaTimer*> registry;
    return registry;
}

std::atomic<uint32_t> g_nextTimerId{1};

} // namespace

// A periodic thread calling MultimediaTimerProc with its identifier. The
// thread shares its state, so a timer stopped from its own tick can let the
// thread finish that tick on its own.
struct CMultimediaTimer::Ticker {
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopping = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::thread thread;

    Ticker(uint32_t id, unsigned periodMs)
    {
        thread = std::thread([state = state, id, periodMs] {
            auto next = std::chrono::steady_clock::now();
            std::unique_lock lock(state->mutex);
            while (!state->stopping) {
                next += std::chrono::milliseconds(periodMs ? periodMs : 1);
                if (state->wake.wait_until(lock, next, [&] { return state->stopping; }))
                    break;
                lock.unlock();
                MultimediaTimerProc(id);
                lock.lock();
            }
        });
    }

    ~Ticker()
    {
        {
            std::lock_guard lock(state->mutex);
            state->stopping = true;
        }
        state->wake.notify_all();
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // stopped from its own tick: it ends after this tick
        else
            thread.join();
    }
};

CMultimediaTimer::CMultimediaTimer() = default;

CMultimediaTimer::~CMultimediaTimer()
{
    if (m_running)
        CMultimediaTimer::Stop();
}

int CMultimediaTimer::Start(unsigned periodMs)
{
    std::lock_guard lock(RegistryLock());
    if (m_running)
        return 0;
    const uint32_t id = g_nextTimerId++;
    m_ticker = std::make_unique<Ticker>(id, periodMs);
    m_timerId = id;
    Registry()[id] = this;
    m_running = 1;
    return 1;
}

int CMultimediaTimer::Stop()
{
    std::unique_ptr<Ticker> stopping;
    {
        // Waits for a tick in progress; later ticks find nothing.
        std::lock_guard lock(RegistryLock());
        if (!m_running)
            return 1;
        Registry().erase(m_timerId);
        stopping = std::move(m_ticker);
        m_running = 0;
        m_timerId = 0;
    }
    stopping.reset(); // joins the thread outside the lock its ticks take
    return 1;
}

void CMultimediaTimer::MultimediaTimerProc(uint32_t timerId)
{
    std::lock_guard lock(RegistryLock());
    const auto found = Registry().find(timerId);
    if (found != Registry().end())
        found->second->OnTimer();
}
