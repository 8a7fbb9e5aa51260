#include "Viewer/playback/MultimediaTimer.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<uint32_t> g_nextTimerId{1};

// MultimediaTimerProc frames on this thread: nonzero inside a tick.
thread_local int t_tickDepth = 0;

} // namespace

// A periodic thread calling MultimediaTimerProc with its identifier. Told to
// end, it finishes the tick in progress (if any) and leaves its loop; its
// destructor joins it, so a ticker is only destroyed outside a tick.
struct CMultimediaTimer::Ticker {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread; // last: starts once the members above exist

    Ticker(uint32_t id, unsigned periodMs)
        : thread([this, id, periodMs] { Run(id, periodMs); })
    {
    }

    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    void Run(uint32_t id, unsigned periodMs)
    {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        while (!stopping) {
            next += std::chrono::milliseconds(periodMs ? periodMs : 1);
            if (wake.wait_until(lock, next, [&] { return stopping; }))
                break;
            lock.unlock();
            MultimediaTimerProc(id);
            lock.lock();
        }
    }

    void RequestStop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
    }

    ~Ticker()
    {
        RequestStop();
        assert(thread.get_id() != std::this_thread::get_id());
        thread.join();
    }
};

// The timers by identifier, and the threads of timers destroyed inside a
// tick. Both are guarded by the lock; the orphans are joined by the next
// Start, Stop or destruction of a timer outside a tick, or when the registry
// goes at exit.
struct CMultimediaTimer::Registry {
    std::recursive_mutex lock;
    std::map<uint32_t, CMultimediaTimer*> timers;
    Tickers orphans;

    ~Registry()
    {
        Tickers ending;
        {
            std::lock_guard guard(lock);
            ending.swap(orphans);
        }
        ending.clear(); // joins
    }
};

CMultimediaTimer::Registry& CMultimediaTimer::TheRegistry()
{
    static Registry registry;
    return registry;
}

void CMultimediaTimer::EndRunningLocked()
{
    if (!m_running)
        return;
    TheRegistry().timers.erase(m_timerId);
    m_ticker->RequestStop();
    m_ended.push_back(std::move(m_ticker));
    m_running = 0;
    m_timerId = 0;
}

CMultimediaTimer::Tickers CMultimediaTimer::TakeJoinableLocked()
{
    Tickers joinable;
    if (t_tickDepth > 0)
        return joinable;
    joinable.swap(m_ended);
    Tickers& orphans = TheRegistry().orphans;
    for (auto& ticker : orphans)
        joinable.push_back(std::move(ticker));
    orphans.clear();
    return joinable;
}

CMultimediaTimer::CMultimediaTimer() = default;

CMultimediaTimer::~CMultimediaTimer()
{
    Tickers joinable;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.lock);
        EndRunningLocked();
        joinable = TakeJoinableLocked();
        // Inside a tick nothing can be joined here: the registry keeps the
        // threads this timer can no longer keep.
        for (auto& ticker : m_ended)
            registry.orphans.push_back(std::move(ticker));
        m_ended.clear();
    }
    joinable.clear(); // joins outside the lock that ticks take
}

int CMultimediaTimer::Start(unsigned periodMs)
{
    Tickers joinable;
    int started = 0;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.lock);
        joinable = TakeJoinableLocked();
        if (!m_running) {
            const uint32_t id = g_nextTimerId++;
            try {
                m_ticker = std::make_unique<Ticker>(id, periodMs);
            } catch (const std::system_error&) {
                m_ticker.reset();
            }
            if (m_ticker) {
                m_timerId = id;
                registry.timers[id] = this;
                m_running = 1;
                started = 1;
            }
        }
    }
    joinable.clear(); // joins outside the lock that ticks take
    return started;
}

int CMultimediaTimer::Stop()
{
    Tickers joinable;
    {
        // Waits for a tick in progress; later ticks find nothing.
        std::lock_guard lock(TheRegistry().lock);
        EndRunningLocked();
        joinable = TakeJoinableLocked();
    }
    joinable.clear(); // joins outside the lock that ticks take
    return 1;
}

void CMultimediaTimer::MultimediaTimerProc(uint32_t timerId)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    const auto found = registry.timers.find(timerId);
    if (found == registry.timers.end())
        return;
    struct TickFrame {
        TickFrame() { ++t_tickDepth; }
        ~TickFrame() { --t_tickDepth; }
    } frame;
    found->second->OnTimer();
}
