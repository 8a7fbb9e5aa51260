#include "Viewer/display/RenderQueues.h"

#include "Platform/ThreadStart.h"

#include <chrono>

namespace {

// How often a wait looks again at the owner's flags, which change without
// telling the queues unless the owner calls OwnerChanged.
constexpr auto kOwnerRecheck = std::chrono::milliseconds(30);
constexpr int kMostQueued = 4;
constexpr int kSlots = 4;

} // namespace

RenderQueues::~RenderQueues()
{
    StopAndWait();
}

void RenderQueues::Start(RenderQueueOwner* owner, RenderQueueCallback callback)
{
    if (!owner || !callback)
        return;
    if (m_worker.joinable()) {
        Stop();
        m_worker.join();
    }
    {
        std::lock_guard lock(m_lock);
        m_writeSet = 0;
        m_stop = false;
        m_writeIndex = 0;
        m_owner = owner;
        m_callback = callback;
    }
    m_worker = qarn::platform::StartThread([this] { Run(); });
}

bool RenderQueues::GivesUpLocked(unsigned resetsAtStart) const
{
    return m_stop || m_resets != resetsAtStart || !m_owner || !m_owner->IsPlayingBackward();
}

template <typename Busy>
bool RenderQueues::WaitWhileLocked(std::unique_lock<std::mutex>& lock, unsigned resetsAtStart, Busy busy)
{
    while (busy()) {
        if (GivesUpLocked(resetsAtStart))
            return false;
        m_changed.wait_for(lock, kOwnerRecheck);
    }
    return true;
}

void RenderQueues::ExchangeLocked()
{
    m_writeSet = 1 - m_writeSet;
    m_count[m_writeSet] = 0;
    m_writeIndex = 0;
    m_changed.notify_all();
}

void RenderQueues::Push(const YuvPlanes& planes, int width, int height, int value, int store, int publishNow)
{
    std::unique_lock lock(m_lock);
    const unsigned resets = m_resets;
    const auto readSetBusy = [this] { return m_count[1 - m_writeSet] != 0; };
    const bool storing = !m_stop && store && m_owner && m_owner->IsPlayingBackward();
    if (!storing) {
        if (WaitWhileLocked(lock, resets, readSetBusy))
            ExchangeLocked();
        return;
    }
    if (!WaitWhileLocked(lock, resets, [this] { return m_count[0] + m_count[1] > kMostQueued; }))
        return;
    // A set is drawn from its last picture to its first, so it holds one
    // forward run: a picture before the last one stored (groups of a single
    // picture arrive latest first) starts a set of its own.
    const bool earlier = m_count[m_writeSet] != 0 && value < m_lastStored;
    if (m_count[m_writeSet] >= kSlots || m_writeIndex >= kSlots || publishNow || earlier) {
        if (!WaitWhileLocked(lock, resets, readSetBusy))
            return;
        ExchangeLocked();
    }
    if (GivesUpLocked(resets)) // stopped or reset while the last wait ended
        return;
    m_sets[m_writeSet][m_writeIndex].Fill(planes, static_cast<std::uint16_t>(width),
                                          static_cast<std::uint16_t>(height), value);
    m_lastStored = value;
    ++m_writeIndex;
    ++m_count[m_writeSet];
}

void RenderQueues::Swap()
{
    std::lock_guard lock(m_lock);
    if (m_count[1 - m_writeSet] == 0 && m_count[m_writeSet] != 0)
        ExchangeLocked();
}

int RenderQueues::IsEmpty() const
{
    std::lock_guard lock(m_lock);
    // The picture the worker took waits for its time in the callback: the
    // channel's file change waits for it too, or it would be lost.
    return m_count[0] + m_count[1] < 1 && !m_inHand ? 1 : 0;
}

int RenderQueues::WriteCount() const
{
    std::lock_guard lock(m_lock);
    return m_count[m_writeSet];
}

int RenderQueues::ReadCount() const
{
    std::lock_guard lock(m_lock);
    return m_count[1 - m_writeSet];
}

void RenderQueues::Reset()
{
    std::lock_guard lock(m_lock);
    for (SlotSet& set : m_sets)
        for (PictureSlot& slot : set)
            slot.Clear();
    m_count = {};
    m_writeIndex = 0;
    m_inHand = false; // what the worker holds is not to be waited for any more
    ++m_resets;
    m_changed.notify_all();
}

void RenderQueues::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    Reset();
}

void RenderQueues::StopAndWait()
{
    Stop();
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void RenderQueues::OwnerChanged()
{
    std::lock_guard lock(m_lock);
    m_changed.notify_all();
}

bool RenderQueues::TakeLocked()
{
    if (m_owner->IsDrawingSuspended())
        return false;
    const int readSet = 1 - m_writeSet;
    for (int i = kSlots - 1; i >= 0; --i) {
        PictureSlot& slot = m_sets[readSet][i];
        if (slot.Take(m_current)) {
            slot.Clear();
            --m_count[readSet];
            m_inHand = true;
            m_changed.notify_all();
            return true;
        }
    }
    return false;
}

void RenderQueues::Run()
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_inHand = false;
            while (!m_stop && !TakeLocked()) {
                // A picture held back only by the owner's suspension is
                // looked at again; an empty read set waits for an exchange.
                if (m_count[1 - m_writeSet] != 0)
                    m_changed.wait_for(lock, kOwnerRecheck);
                else
                    m_changed.wait(lock);
            }
            if (m_stop)
                return;
        }
        YuvPlanes planes = m_current.Planes();
        m_callback(&planes, 0, m_current.value, m_owner);
    }
}
