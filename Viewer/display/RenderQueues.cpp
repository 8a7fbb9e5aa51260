#include "Viewer/display/RenderQueues.h"

#include <chrono>

namespace {

using std::chrono::milliseconds;

constexpr auto kProducerPause = milliseconds(30);
constexpr auto kIdlePause = milliseconds(40);
constexpr auto kStopGrace = milliseconds(25);
constexpr int kMostQueued = 4;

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
        m_stop = 1;
        m_worker.join();
    }
    m_writeSet = 0;
    m_stop = 0;
    m_resetting = 0;
    m_writeIndex = 0;
    m_owner = owner;
    m_callback = callback;
    m_worker = std::thread([this] { WorkerLoop(); });
}

bool RenderQueues::ShouldGiveUp() const
{
    return m_stop || m_resetting || !m_owner || !m_owner->IsPlayingBackward();
}

template <typename Busy>
bool RenderQueues::WaitWhile(Busy busy) const
{
    while (busy()) {
        if (ShouldGiveUp())
            return false;
        std::this_thread::sleep_for(kProducerPause);
    }
    return true;
}

void RenderQueues::Exchange()
{
    std::lock_guard lock(m_lock);
    const int newWriteSet = 1 - m_writeSet;
    m_writeSet = newWriteSet;
    m_count[newWriteSet] = 0;
    m_writeIndex = 0;
}

void RenderQueues::Push(const YuvPlanes& planes, int width, int height, int value, int store, int publishNow)
{
    const bool storing = !m_stop && store && !m_resetting && m_owner && m_owner->IsPlayingBackward();
    if (!storing) {
        if (WaitWhile([this] { return ReadCount() != 0; }))
            Exchange();
        return;
    }
    if (!WaitWhile([this] { return m_count[0] + m_count[1] > kMostQueued; }))
        return;
    if (WriteCount() >= 4 || m_writeIndex >= 4 || publishNow) {
        if (!WaitWhile([this] { return ReadCount() != 0; }))
            return;
        Exchange();
    }
    std::lock_guard lock(m_lock);
    if (m_stop || m_resetting)
        return;
    const int set = m_writeSet;
    m_sets[set][m_writeIndex].Fill(planes, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                   value);
    ++m_writeIndex;
    ++m_count[set];
}

void RenderQueues::Swap()
{
    if (ReadCount() == 0 && WriteCount() != 0)
        Exchange();
}

int RenderQueues::IsEmpty() const
{
    return m_count[0] + m_count[1] < 1 ? 1 : 0;
}

void RenderQueues::Reset()
{
    m_resetting = 1;
    {
        std::lock_guard lock(m_lock);
        for (SlotSet& set : m_sets)
            for (PictureSlot& slot : set)
                slot.Clear();
        m_count[0] = 0;
        m_count[1] = 0;
    }
    m_resetting = 0;
}

void RenderQueues::Stop()
{
    m_stop = 1;
    std::this_thread::sleep_for(kStopGrace);
    Reset();
}

void RenderQueues::StopAndWait()
{
    m_stop = 1;
    Reset();
    if (m_worker.joinable())
        m_worker.join();
}

void RenderQueues::WorkerLoop()
{
    while (!m_stop)
        WorkerStep();
}

void RenderQueues::WorkerStep()
{
    if (m_stop || m_resetting)
        return;
    bool took = false;
    {
        // One look at the read set under the record lock, so the sets cannot
        // change roles, nor a reset empty them, between finding the highest
        // full slot and taking its picture.
        std::lock_guard lock(m_lock);
        const int readSet = 1 - m_writeSet;
        const bool mayTake = !m_stop && !m_resetting && !m_owner->IsDrawingSuspended();
        for (int i = 3; i >= 0 && mayTake && !took; --i) {
            PictureSlot& slot = m_sets[readSet][i];
            if (slot.Take(m_current)) {
                slot.Clear();
                --m_count[readSet];
                took = true;
            }
        }
    }
    if (!took) {
        std::this_thread::sleep_for(kIdlePause);
        return;
    }
    if (!m_current.IsEmpty() && (!m_stop || m_resetting)) {
        YuvPlanes planes = m_current.Planes();
        m_callback(&planes, 0, m_current.value, m_owner);
    }
}
