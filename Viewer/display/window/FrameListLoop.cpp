// The render thread of a video window: it draws the pictures that arrive
// whole in the frame list (the maker's stream), one chunk Y, V, U with its
// time each, in order or, while the play state reads backwards, from the end
// of each forward run towards its start.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Platform/Messages.h"

#include <chrono>
#include <cstring>

namespace qarn::display {

namespace {

constexpr int kListBacklog = 18;
constexpr int kIdleTurnsBeforeDraining = 40;
constexpr auto kIdleWait = std::chrono::milliseconds(50);
constexpr auto kEmptyWait = std::chrono::milliseconds(100);
constexpr uint32_t kMaxChunkBytes = 1000000;
constexpr uint32_t kTimeBreak = 100000;
constexpr SlotTime kHourSpan = 3600000;
constexpr SlotTime kHalfHourUnits = 10000000;

} // namespace

bool VideoWindowCore::ShouldWorkOnList(int count) const
{
    if (m_hold)
        return false;
    const bool reverse = m_playState.reverseRead.load() == 1;
    return count > kListBacklog || (count > 1 && reverse && m_reverseIndex >= 0)
        || (count > 0 && m_idleTurns > kIdleTurnsBeforeDraining) || (count > 0 && !reverse);
}

void VideoWindowCore::RenderThread()
{
    m_hold = false;
    m_reverseIndex = -1;
    while (!m_gate.StopRequested()) {
        int count = 0;
        {
            std::lock_guard lock(m_listLock);
            count = m_frameList.GetCount();
        }
        if (!ShouldWorkOnList(count)) {
            ++m_idleTurns;
            if (m_playState.playMode.load() != kPlayPause)
                m_hold = false;
            std::unique_lock lock(m_listLock);
            m_listChanged.wait_for(lock, kIdleWait, [this] { return m_gate.StopRequested(); });
            continue;
        }
        if (m_playState.reverseRead.load() == 1 && m_reverseIndex < 0) {
            FindReverseIndex();
            continue;
        }
        ShowListPicture();
    }
}

void VideoWindowCore::FindReverseIndex()
{
    std::unique_lock lock(m_listLock);
    const int count = m_frameList.GetCount();
    if (count == 0) {
        m_listChanged.wait_for(lock, kEmptyWait, [this] { return m_gate.StopRequested(); });
        return;
    }
    long index = count;
    uint32_t previous = 0;
    for (long i = 1; i <= count; ++i) {
        const uint8_t* data = nullptr;
        uint32_t value = 0;
        m_frameList.PeekAt(&data, &value, i);
        if (i > 1 && (value < previous || value > previous + kTimeBreak)) {
            index = i - 1;
            break;
        }
        previous = value;
    }
    m_reverseIndex = index;
}

void VideoWindowCore::ShowListPicture()
{
    if (m_playState.playMode.load() == kPlayPause)
        m_hold = true;
    std::vector<uint8_t> chunk;
    uint32_t time = 0;
    int count = 0;
    {
        std::lock_guard lock(m_listLock);
        count = m_frameList.GetCount();
        if (m_reverseIndex > count)
            m_reverseIndex = count;
        const uint8_t* data = nullptr;
        const uint32_t length = m_reverseIndex > 0 ? m_frameList.PeekAt(&data, &time, m_reverseIndex)
                                                   : m_frameList.PeekHead(&data, &time);
        if (data && length <= kMaxChunkBytes)
            chunk.assign(data, data + length);
    }
    int width = 0;
    {
        std::lock_guard draw(m_shared.drawLock);
        width = m_format.width;
    }
    if (!chunk.empty() && width > 0) {
        const int height = static_cast<int>(chunk.size() * 2 / (static_cast<size_t>(width) * 3));
        {
            std::lock_guard draw(m_shared.drawLock);
            if (height > 0 && height != m_previousFormat.height)
                AdoptPictureSize(width, height);
        }
        const size_t luma = static_cast<size_t>(width) * height;
        if (height > 0 && chunk.size() >= luma + luma / 2) {
            // Y, then V, then U.
            uint8_t* y = chunk.data();
            const YuvPlanes planes{y, y + luma + luma / 4, y + luma};
            SetTime(time);
            if (WaitForPictureTime(true)) {
                if (count > 1 && m_gate.State() == DecodeState::Running) {
                    const SlotTime t = GetPictureTime();
                    SetTime(m_reverseIndex > 0 ? (t > 0 ? t - 1 : 0) : t + 1);
                }
                std::lock_guard draw(m_shared.drawLock);
                ++m_frameNumber;
                const SlotTime shown = time % kHalfHourUnits > kHourSpan ? m_supplyTime.load() : time;
                ShowPicture(&planes, shown);
                if (!m_firstShown)
                    MarkFirstPicture(time);
            }
        }
    }
    {
        std::lock_guard lock(m_listLock);
        if (m_reverseIndex > 0) {
            m_frameList.DropAt(m_reverseIndex);
            --m_reverseIndex;
        } else {
            m_frameList.DropHead();
        }
    }
    if (m_reverseIndex == 0) {
        m_reverseIndex = -1;
        if (count < kListBacklog) {
            std::unique_lock lock(m_listLock);
            m_listChanged.wait_for(lock, kEmptyWait, [this] { return m_gate.StopRequested(); });
        }
    }
    m_gate.WaitWhilePaused();
}

} // namespace qarn::display
