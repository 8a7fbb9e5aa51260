#include "Viewer/playback/StdTimer.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<uint32_t, CStdTimer*>& Registry()
{
    static std::map<uint32_t, CStdTimer*> registry;
    return registry;
}

std::atomic<uint32_t> g_nextManualId{1};

} // namespace

CStdTimer::~CStdTimer()
{
    if (m_running)
        CStdTimer::Stop();
}

int CStdTimer::Start(unsigned periodMs)
{
    if (m_running)
        return 0;
    const uint32_t id = m_host.SetTimer(periodMs);
    if (id == 0)
        return 0;
    m_timerId = id;
    m_running = 1;
    std::lock_guard lock(RegistryLock());
    Registry()[id] = this;
    return 1;
}

int CStdTimer::Stop()
{
    if (!m_running)
        return 1;
    {
        std::lock_guard lock(RegistryLock());
        Registry().erase(m_timerId);
    }
    if (!m_host.KillTimer(m_timerId))
        return 0;
    m_running = 0;
    m_timerId = 0;
    return 1;
}

void CStdTimer::StdTimerProc(uint32_t timerId)
{
    CStdTimer* timer = nullptr;
    {
        std::lock_guard lock(RegistryLock());
        const auto found = Registry().find(timerId);
        if (found != Registry().end())
            timer = found->second;
    }
    if (timer)
        timer->OnTimer();
}

uint32_t ManualTimerHost::SetTimer(unsigned periodMs)
{
    const uint32_t id = g_nextManualId++;
    m_periods[id] = periodMs;
    return id;
}

bool ManualTimerHost::KillTimer(uint32_t timerId)
{
    if (m_failKills > 0) {
        --m_failKills;
        return false;
    }
    return m_periods.erase(timerId) == 1;
}

void ManualTimerHost::Tick()
{
    std::vector<uint32_t> ids;
    for (const auto& [id, period] : m_periods)
        ids.push_back(id);
    for (uint32_t id : ids) {
        if (m_periods.count(id)) // a tick may kill a later timer
            CStdTimer::StdTimerProc(id);
    }
}
