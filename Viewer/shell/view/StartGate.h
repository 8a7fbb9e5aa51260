#pragma once

// Holds the view's outside messages while its channel sites are being
// initialised: the start keeps the window responsive by dispatching queued
// work, but nothing that reaches the sites may run before they are ready,
// and the operator's input is refused meanwhile.

#include <deque>
#include <functional>

namespace qarn::view {

class StartGate {
public:
    bool IsReady() const { return m_ready; }
    bool AcceptsUserInput() const { return m_ready; }
    // Runs the message now when ready, else holds it.
    void Deliver(std::function<void()> message);
    // The sites are ready: runs the held messages in the order they came,
    // and those that arrive meanwhile after them.
    void MarkReady();

private:
    bool m_ready = false;
    std::deque<std::function<void()>> m_held;
};

} // namespace qarn::view
