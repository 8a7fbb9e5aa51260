/*
 * Keeps one timer entry per identifier and passes each tick to the shared handler along with that
 * identifier. Arm creates an entry on first use and reuses it later; Kill and KillAll stop entries
 * but leave them in the map.
 */
#include "Viewer/shell/view/ViewTimers.h"

namespace qarn::view {

class ViewTimers::Entry : public CStdTimer {
public:
    Entry(IStdTimerHost& host, ViewTimers& owner, int id) : CStdTimer(host), m_owner(owner), m_id(id) {}
    void OnTimer() override { m_owner.m_onTimer(m_id); }

private:
    ViewTimers& m_owner;
    int m_id;
};

ViewTimers::ViewTimers(IStdTimerHost& host, Handler onTimer) : m_host(host), m_onTimer(std::move(onTimer))
{
}

ViewTimers::~ViewTimers()
{
    KillAll();
}

bool ViewTimers::Arm(int id, unsigned periodMs)
{
    auto& entry = m_entries[id];
    if (!entry) {
        entry = std::make_unique<Entry>(m_host, *this, id);
    }
    // Stopping first drops the period in progress: arming again 600 ms into a 1000 ms period puts
    // the next tick at 1600 ms.
    entry->Stop();
    return entry->Start(periodMs) != 0;
}

void ViewTimers::Kill(int id)
{
    if (const auto found = m_entries.find(id); found != m_entries.end()) {
        found->second->Stop();
    }
}

void ViewTimers::KillAll()
{
    for (auto& [id, entry] : m_entries) {
        entry->Stop();
    }
}

bool ViewTimers::IsArmed(int id) const
{
    const auto found = m_entries.find(id);
    return found != m_entries.end() && found->second->IsRunning();
}

} // namespace qarn::view
