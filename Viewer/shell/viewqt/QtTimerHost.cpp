#include "Viewer/shell/viewqt/QtTimerHost.h"

#include <QTimer>

namespace qarn::viewqt {

QtTimerHost::~QtTimerHost() = default;

uint32_t QtTimerHost::SetTimer(unsigned periodMs)
{
    const uint32_t id = ++m_lastId;
    auto timer = std::make_unique<QTimer>(m_owner);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, m_owner, [this, id] { CStdTimer::StdTimerProc(*this, id); });
    timer->start(static_cast<int>(periodMs));
    m_timers.emplace(id, std::move(timer));
    return id;
}

bool QtTimerHost::KillTimer(uint32_t timerId)
{
    const auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return false;
    found->second->stop();
    // A timer may be killed from its own tick: let the event loop delete it.
    found->second.release()->deleteLater();
    m_timers.erase(found);
    return true;
}

} // namespace qarn::viewqt
