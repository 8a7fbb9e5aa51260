#pragma once
// Calls the search's worker threads hand to the GUI thread, run there one
// by one in the order given. The calls wait in a queue under our own lock,
// and Qt is only asked, by the slot's name, to run the next one: so the
// call and everything it carries pass from the worker to the GUI thread
// through that lock, in sight of a thread checker, and Qt's event queue
// (whose own locking a checker cannot see) carries no data of ours.
// A modal window opened by one call still runs the following ones, as
// every call has its own event.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace qarn::trovix {

class GuiCalls final : public QObject {
    Q_OBJECT
public:
    GuiCalls() = default;

    // From any thread: `call` runs later on this object's thread.
    void Post(std::function<void()> call);

private:
    Q_INVOKABLE void RunNext();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_calls;
};

} // namespace qarn::trovix
