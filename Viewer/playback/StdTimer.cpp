#include "Viewer/playback/StdTimer.h"

#include <vector>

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
    std::lock_guard lock(m_host.m_timersLock);
    m_host.m_timers[id] = this;
    return 1;
}

int CStdTimer::Stop()
{
    if (!m_running)
        return 1;
    {
        std::lock_guard lock(m_host.m_timersLock);
        m_host.m_timers.erase(m_timerId);
    }
    if (!m_host.KillTimer(m_timerId))
        return 0;
    m_running = 0;
    m_timerId = 0;
    return 1;
}

void CStdTimer::StdTimerProc(IStdTimerHost& host, uint32_t timerId)
{
    CStdTimer* timer = nullptr;
    {
        std::lock_guard lock(host.m_timersLock);
        const auto found = host.m_timers.find(timerId);
        if (found != host.m_timers.end())
            timer = found->second;
    }
    if (timer)
        timer->OnTimer();
}

uint32_t ManualTimerHost::SetTimer(unsigned periodMs)
{
    const uint32_t id = ++m_lastId;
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
            CStdTimer::StdTimerProc(*this, id);
    }
}

uint32_t ClockTimerHost::SetTimer(unsigned periodMs)
{
    const uint32_t id = ++m_lastId;
    m_timers[id] = {periodMs, m_clock.TickMs64() + periodMs};
    return id;
}

bool ClockTimerHost::KillTimer(uint32_t timerId)
{
    return m_timers.erase(timerId) == 1;
}

void ClockTimerHost::Tick()
{
    const uint64_t now = m_clock.TickMs64();
    std::vector<uint32_t> due;
    for (auto& [id, timer] : m_timers) {
        if (timer.next <= now) {
            timer.next = now + timer.period;
            due.push_back(id);
        }
    }
    for (uint32_t id : due)
        CStdTimer::StdTimerProc(*this, id);
}
