#pragma once

// Standard timers on the user-interface thread's event loop: each timer is a
// QTimer whose ticks run CStdTimer::StdTimerProc with its identifier.

#include "Viewer/playback/StdTimer.h"

#include <QTimer>

#include <map>
#include <memory>


namespace qarn::viewqt {

class QtTimerHost : public IStdTimerHost {
public:
    explicit QtTimerHost(QObject* owner) : m_owner(owner) {}
    ~QtTimerHost() override;

    uint32_t SetTimer(unsigned periodMs) override;
    bool KillTimer(uint32_t timerId) override;

private:
    QObject* m_owner;
    std::map<uint32_t, std::unique_ptr<QTimer>> m_timers;
    uint32_t m_lastId = 0;
};

} // namespace qarn::viewqt
