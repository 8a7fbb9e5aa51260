#pragma once
// SIGTERM, SIGINT and SIGHUP run the program's close path on the
// user-interface thread instead of ending the process where it stands: the
// handler only writes a byte to a pipe that a socket notifier watches. One
// object at a time; the previous handlers come back when it goes.

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

namespace qarn::shell {

class CloseSignals : public QObject {
public:
    explicit CloseSignals(std::function<void(int signal)> onSignal);
    ~CloseSignals() override;
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    bool Installed() const { return m_installed; }

private:
    void Drain();

    std::function<void(int)> m_onSignal;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] {};
    bool m_installed = false;
};

} // namespace qarn::shell
