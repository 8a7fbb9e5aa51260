// The render thread of a video window: it draws the pictures that arrive
// whole in the frame list (the maker's stream), one chunk Y, V, U with its
// time each, in order or, while play runs backwards (the maker's decoder
// gives each group forwards, the groups latest first), from the end of each
// forward run towards its start.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Platform/Messages.h"
#include "Viewer/state/PlayMode.h"

#include <chrono>
#include <cstring>

namespace qarn::display {

namespace {

constexpr int kListBacklog = 18;
// The most pictures the list takes in before the maker's supply waits (at
// 720x576 about 30 MB).
constexpr int kListLimit = 50;
constexpr int kIdleTurnsBeforeDraining = 40;
constexpr auto kIdleWait = std::chrono::milliseconds(50);
constexpr auto kEmptyWait = std::chrono::milliseconds(100);
constexpr uint32_t kMaxChunkBytes = 1000000;
constexpr uint32_t kTimeBreak = 100000;
constexpr SlotTime kHourSpan = 3600000;
constexpr SlotTime kHalfHourUnits = 10000000;

} // namespace

bool VideoWindowCore::ListReadsBackward()
{
    switch (m_playState.playMode.load()) {
    case kPlayForward:
    case kPlayFastForward:
    case kPlayStepForward:
        m_listBackward = false;
        break;
    case kPlayBackward:
    case kPlayFastBackward:
    case kPlayStepBackward:
        m_listBackward = true;
        break;
    default:
        break;
    }
    return m_listBackward;
}

bool VideoWindowCore::ShouldWorkOnList(int count, bool reverse) const
{
    if (m_hold)
        return false;
    // A session's first picture is drawn at once: a file opened in backward
    // play reads forwards until the channel is turned round at that picture,
    // so no later picture comes to end its run.
    if (count > 0 && (!m_firstShown || (m_listFlush && MakerDecoderQuiet())))
        return true;
    if (!reverse)
        return count > 0;
    // Reading backwards a run is drawn from its end once it is whole (see
    // RenderThread), at the file's beginning (the flush) or when no picture
    // came for a while; a full list alone does not end a long group's run.
    return (count > 1 && m_reverseIndex >= 0) || (count > 0 && m_idleTurns > kIdleTurnsBeforeDraining);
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
        const bool reverse = ListReadsBackward();
        // A whole run (a later picture of an earlier group ends it) is drawn
        // without waiting for the list to fill.
        if (reverse && m_firstShown && m_reverseIndex < 0 && count > 1 && !m_hold && FindReverseIndex(true))
            continue;
        if (!ShouldWorkOnList(count, reverse)) {
            ++m_idleTurns;
            if (m_playState.playMode.load() != kPlayPause)
                m_hold = false;
            std::unique_lock lock(m_listLock);
            m_listChanged.wait_for(lock, kIdleWait, [this] { return m_gate.StopRequested(); });
            continue;
        }
        if (reverse && m_firstShown && m_reverseIndex < 0) {
            FindReverseIndex(false);
            continue;
        }
        m_idleTurns = 0;
        ShowListPicture(reverse);
    }
}

bool VideoWindowCore::FindReverseIndex(bool wholeRunOnly)
{
    std::unique_lock lock(m_listLock);
    const int count = m_frameList.GetCount();
    if (count == 0) {
        m_listChanged.wait_for(lock, kEmptyWait, [this] { return m_gate.StopRequested(); });
        return false;
    }
    const long index = FirstRunEnd(count);
    if (wholeRunOnly && index == count)
        return false;
    m_reverseIndex = index;
    return true;
}

void VideoWindowCore::ShowListPicture(bool reverse)
{
    if (m_playState.playMode.load() == kPlayPause)
        m_hold = true;
    std::vector<uint8_t> chunk;
    uint32_t time = 0;
    int count = 0;
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_listLock);
        generation = m_listGeneration;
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
    // Reading backwards, a picture after the one drawn last was decoded
    // ahead before the channel turned round: drawn, the tile would move
    // forwards. The one drawn last itself comes again when the source reads
    // the group on screen up to it after the turn, and so do the pictures
    // held on the way to it: each is drawn once.
    const SlotTime drawnLast = m_listShown.load();
    const bool decodedAhead = reverse && m_firstShown && drawnLast != kNoSlotTime && time >= drawnLast;
    if (!chunk.empty() && width > 0 && !decodedAhead) {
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
            const bool due = WaitForPictureTime(true);
            // The channel may have turned round while this picture waited:
            // decoded ahead of the picture on screen then, it is not drawn.
            const SlotTime onScreen = m_listShown.load();
            if (due && ListReadsBackward() && m_firstShown && onScreen != kNoSlotTime && time >= onScreen) {
                ReleaseClock(time);
            } else if (due) {
                if (count > 1 && m_gate.State() == DecodeState::Running) {
                    const SlotTime t = GetPictureTime();
                    SetTime(m_reverseIndex > 0 ? (t > 0 ? t - 1 : 0) : t + 1);
                }
                std::lock_guard draw(m_shared.drawLock);
                ++m_frameNumber;
                const SlotTime shown = time % kHalfHourUnits > kHourSpan ? m_supplyTime.load() : time;
                ShowPicture(&planes, shown);
                if (reverse && drawnLast != kNoSlotTime)
                    m_listStep = SlotSpan(drawnLast, time);
                m_listShownTick = m_clockSource.TickMs64();
                m_listShown = time;
                if (!m_firstShown)
                    MarkFirstPicture(time);
            }
        }
    }
    {
        // A list emptied while the picture was drawn may hold newer ones
        // already: none of them is dropped in its place.
        std::lock_guard lock(m_listLock);
        if (generation == m_listGeneration && m_reverseIndex > 0) {
            m_frameList.DropAt(m_reverseIndex);
            --m_reverseIndex;
        } else if (generation == m_listGeneration) {
            m_frameList.DropHead();
        }
    }
    if (count <= 1)
        m_listFlush = false;
    if (m_reverseIndex == 0) {
        m_reverseIndex = -1;
        if (count < kListBacklog && !m_listFlush) {
            std::unique_lock lock(m_listLock);
            m_listChanged.wait_for(lock, kEmptyWait, [this] { return m_gate.StopRequested(); });
        }
    }
    m_gate.WaitWhilePaused();
}

bool VideoWindowCore::ReverseQueuesEmpty() const
{
    if (m_queues.IsEmpty() == 0)
        return false;
    if (m_streamGuid != qsf::kMakerH264Guid)
        return true;
    {
        std::lock_guard lock(m_listLock);
        if (m_frameList.GetCount() > 0)
            return false;
    }
    return MakerDecoderQuiet() && !ListPictureStillDue();
}

bool VideoWindowCore::ListPictureStillDue() const
{
    // Reading backwards, the list's last picture stays on screen until the
    // clock reaches the next one's time (one step earlier), at most that
    // long: the file change at the file's beginning would put the previous
    // file's first picture over it at once.
    const SlotTime shown = m_listShown.load();
    const int64_t step = m_listStep.load();
    std::atomic<SlotTime>* clock = m_clock.load();
    if (!m_listBackward.load() || shown == kNoSlotTime || step <= 0 || !clock)
        return false;
    const SlotTime now = clock->load();
    if (now == kNoSlotTime || m_clockSource.TickMs64() - m_listShownTick.load() >= static_cast<uint64_t>(step))
        return false;
    return SlotSpan(now, shown) > -step;
}

bool VideoWindowCore::HoldsSupplyBack() const
{
    std::lock_guard lock(m_listLock);
    const int count = m_frameList.GetCount();
    if (count < kListLimit)
        return false;
    return !m_listBackward.load() || FirstRunEnd(count) < count;
}

bool VideoWindowCore::PicturesWaiting() const
{
    if (m_streamGuid != qsf::kMakerH264Guid)
        return false;
    {
        std::lock_guard lock(m_listLock);
        if (m_frameList.GetCount() > 0)
            return true;
    }
    return !MakerDecoderQuiet();
}

long VideoWindowCore::FirstRunEnd(int count) const
{
    uint32_t previous = 0;
    for (long i = 1; i <= count; ++i) {
        const uint8_t* data = nullptr;
        uint32_t value = 0;
        m_frameList.PeekAt(&data, &value, i);
        if (i > 1 && (value < previous || value > previous + kTimeBreak))
            return i - 1;
        previous = value;
    }
    return count;
}

bool VideoWindowCore::MakerDecoderQuiet() const
{
    return m_clockSource.TickMs64() - m_makerPictureTick.load() >= qarn::engine::kMakerDecoderQuietMs;
}

void VideoWindowCore::SwapReverseQueues()
{
    m_queues.Swap();
    m_listFlush = true;
    m_listChanged.notify_all();
}

} // namespace qarn::display
