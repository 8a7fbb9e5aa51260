/*
 * Turns termination signals into ordinary callbacks. OnSignal runs in signal context and passes
 * the signal number through the pipe; Drain later reads it in the event loop and calls the
 * callback, where any code may run.
 */
#include "Viewer/shell/CloseSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qarn::shell {
namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, for the signal handler; a signal handler can
// reach nothing else.
std::atomic<int> g_signalPipe{-1};

void OnSignal(int signal)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const int fd = g_signalPipe.load();
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0)
        (void)::write(fd, &byte, 1);
    errno = saved;
}

} // namespace

CloseSignals::CloseSignals(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    // When another object holds the pipe, or none can be made, this one stays inert and its
    // destructor leaves the handlers alone.
    if (g_signalPipe.load() >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Published before the handlers go in, so that an early signal already finds the pipe.
    g_signalPipe.store(m_pipe[1]);
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
}

CloseSignals::~CloseSignals()
{
    if (m_installed) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        g_signalPipe.store(-1);
    }
    delete m_notifier;
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CloseSignals::Drain()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    // The read end is non-blocking, so an empty pipe ends the loop with -1.
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            m_onSignal(bytes[i]);
    }
}

} // namespace qarn::shell
