/*
 * Queues callbacks until MarkReady, then drains them front first; Deliver keeps queuing while some
 * are still held, so newcomers cannot overtake them.
 */
#include "Viewer/shell/view/StartGate.h"

namespace qarn::view {

void StartGate::Deliver(std::function<void()> message)
{
    if (m_ready && m_held.empty()) {
        message();
        return;
    }
    m_held.push_back(std::move(message));
}

void StartGate::MarkReady()
{
    m_ready = true;
    while (!m_held.empty()) {
        std::function<void()> message = std::move(m_held.front());
        m_held.pop_front();
        message();
    }
}

} // namespace qarn::view
