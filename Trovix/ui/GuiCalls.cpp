/*
 * Pairs each stored call with one queued event, storing first so that RunNext finds it.
 */
#include "Trovix/ui/GuiCalls.h"

namespace qarn::trovix {

void GuiCalls::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "RunNext", Qt::QueuedConnection);
}

void GuiCalls::RunNext()
{
    std::function<void()> call;
    {
        std::lock_guard lock(m_lock);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    // Runs after the lock is released, so the call may itself Post.
    call();
}

} // namespace qarn::trovix
