/*
 * Queues frames and hands them out in pieces, either forward or in the slices of backward play.
 * Both AddFrame forms check their input and end in Append, which counts key frames in m_groups.
 * All reading goes through ReadFrame and its single cursor: PopFrame removes a finished head
 * frame, while ReadReverse reads the head group several times before dropping it. No lock is taken
 * here, so callers on different threads must take turns.
 */
#include "Viewer/playback/FrameQueue.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kSlice = 4; // frames shown per backward pass
}

void CFrameQueue::AddFrame(const uint8_t* data, int32_t size, uint32_t time, int32_t key, int32_t display)
{
    if (data == nullptr || size <= 0) {
        // A refused frame stores nothing, but on an empty queue it still restarts the group state.
        if (m_records.empty())
            ResetGroupState();
        return;
    }
    FrameRecord record;
    record.block.assign(data, data + size);
    record.data = record.block.data();
    record.size = size;
    record.time = time;
    record.key = key;
    record.display = display;
    Append(std::move(record));
}

void CFrameQueue::AddFrame(QsfMediaBlock&& frame)
{
    // Added in 64 bits, so a large offset cannot wrap round and pass the size check.
    const uint64_t end = static_cast<uint64_t>(frame.dataOffset) + frame.dataLength;
    if (frame.dataLength == 0 || end > frame.block.size() || frame.dataLength > INT32_MAX) {
        if (m_records.empty())
            ResetGroupState();
        return;
    }
    FrameRecord record;
    record.size = static_cast<int32_t>(frame.dataLength);
    record.time = frame.time;
    record.key = frame.keyFrame ? 1 : 0;
    record.display = frame.display;
    record.block = std::move(frame.block);
    // Taken after the move, so it points into the block the record now owns.
    record.data = record.block.data() + frame.dataOffset;
    Append(std::move(record));
}

void CFrameQueue::Append(FrameRecord&& record)
{
    // Removing frames one by one leaves the pass position of ReadReverse behind; it is cleared
    // before the first new frame is counted.
    if (m_records.empty())
        ResetGroupState();
    if (record.key)
        ++m_groups;
    m_records.push_back(std::move(record));
}

void CFrameQueue::ResetGroupState()
{
    m_groups = 0;
    m_groupFrames = 0;
    m_index = 0;
    m_passes = 0;
    m_pass = 0;
}

void CFrameQueue::ResetCursor()
{
    m_hasCurrent = false;
    m_current = {};
    m_cursor = nullptr;
    m_remaining = 0;
    m_currentKey = 0;
    m_currentTime = 0;
    m_currentDisplay = 0;
    m_sliceDisplay = 0;
}

void CFrameQueue::Clear()
{
    m_records.clear();
    ResetCursor();
    ResetGroupState();
}

void CFrameQueue::PopHead()
{
    // The cursor has to let go before pop_front destroys the record it refers to. The group count
    // is left to RemoveHead.
    if (m_hasCurrent && m_current == m_records.begin()) {
        // The cursor's record goes; a frame half handed out goes with it.
        m_hasCurrent = false;
        m_current = {};
        m_cursor = nullptr;
        m_remaining = 0;
    }
    m_records.pop_front();
}

void CFrameQueue::RemoveHead()
{
    if (m_records.empty())
        return;
    if (m_records.front().key && m_groups > 0)
        --m_groups;
    PopHead();
}

void CFrameQueue::SetTailDisplayFlag(int32_t flag)
{
    if (!m_records.empty())
        m_records.back().display = flag;
}

const uint8_t* CFrameQueue::PeekHead(int32_t& size)
{
    if (m_records.empty()) {
        size = 0;
        return nullptr;
    }
    // Peeking makes the head the current record, so at a frame boundary a read with AfterCurrent
    // goes on to the second one.
    m_current = m_records.begin();
    m_hasCurrent = true;
    m_currentKey = m_current->key;
    size = m_current->size;
    return m_current->data;
}

int CFrameQueue::PeekFrameBytes(const uint8_t*& data, int maximum)
{
    // In the middle of a frame the unread rest is offered, otherwise the head from its start.
    if (m_remaining > 0) {
        data = m_cursor;
        return m_cursor == nullptr ? 0 : std::min(m_remaining, maximum);
    }
    int32_t size = 0;
    data = PeekHead(size);
    return data == nullptr ? 0 : std::min(size, maximum);
}

int CFrameQueue::ReadFrame(uint8_t* buffer, int capacity, FrameReadInfo& info, From from)
{
    if (m_records.empty() || capacity <= 0)
        return 0;
    // `from` matters only at a frame boundary; a frame begun earlier is continued whatever the
    // caller asks for.
    if (m_remaining == 0) {
        Records::iterator next = m_records.end();
        if (from == From::Head)
            next = m_records.begin();
        else if (m_hasCurrent)
            next = std::next(m_current);
        if (next == m_records.end() || next->data == nullptr) {
            info.done = 1;
            return 0;
        }
        m_current = next;
        m_hasCurrent = true;
        m_cursor = next->data;
        m_remaining = next->size;
        m_currentKey = next->key;
        m_currentTime = next->time;
        m_currentDisplay = next->display;
        info.newFrame = 1;
    } else {
        info.newFrame = 0;
    }
    info.time = m_currentTime;
    info.display = m_currentDisplay;
    const int count = std::min(capacity, m_remaining);
    std::memcpy(buffer, m_cursor, static_cast<size_t>(count));
    m_cursor += count;
    m_remaining -= count;
    info.done = m_remaining == 0 ? 1 : 0;
    return count;
}

int CFrameQueue::PopFrame(uint8_t* buffer, int capacity, FrameReadInfo& info)
{
    const int count = ReadFrame(buffer, capacity, info, From::Head);
    // ReadFrame also sets done when it finds no frame, so the count is tested too before removing
    // anything.
    if (count > 0 && info.done)
        RemoveHead();
    return count;
}

int CFrameQueue::CountHeadGroup() const
{
    if (m_records.empty())
        return 0;
    int count = 1;
    // The first record counts whether or not it is a key frame; the group then runs up to the next
    // key frame.
    for (auto it = std::next(m_records.begin()); it != m_records.end() && !it->key; ++it)
        ++count;
    return count;
}

void CFrameQueue::DropHeadGroup()
{
    if (m_records.empty())
        return;
    // RemoveHead takes a key frame off m_groups. The followers have no key flag, so PopHead is
    // enough for them.
    RemoveHead();
    while (!m_records.empty() && !m_records.front().key)
        PopHead();
}

// Plays the head group backward in slices of kSlice, reading from the group's start on each pass
// and flagging only one slice for display. With 10 frames there are 3 passes: the first reads 0 to
// 9 and shows 8 and 9, the second reads 0 to 7 and shows 4 to 7, the third reads and shows 0 to 3.
// Then the group is dropped and the next one follows.
int CFrameQueue::ReadReverse(uint8_t* buffer, int capacity, FrameReadInfo& info, bool force)
{
    From from = From::AfterCurrent;
    if (m_remaining == 0) {
        // At a frame boundary: choose the next frame of the pass.
        for (;;) {
            // A second key frame in the queue proves the head group complete. With `force` the
            // last group is played as it stands.
            if (!force && m_groups < 2)
                return 0;
            if (m_groupFrames == 0) {
                m_groupFrames = CountHeadGroup();
                if (m_groupFrames == 0)
                    return 0;
                m_passes = m_groupFrames / kSlice + (m_groupFrames % kSlice != 0 ? 1 : 0);
                m_pass = 0;
                m_index = 0;
            }
            // A pass ends at the group's end or after its shown slice, as later frames are not
            // needed again.
            if (m_index == m_groupFrames || m_index == (m_passes - m_pass) * kSlice) {
                m_index = 0;
                ++m_pass;
            }
            if (m_pass < m_passes)
                break;
            m_groupFrames = 0;
            DropHeadGroup();
        }
        from = m_index == 0 ? From::Head : From::AfterCurrent;
        const int shownFrom = (m_passes - m_pass - 1) * kSlice;
        m_sliceDisplay = (shownFrom <= m_index && m_index < shownFrom + kSlice) ? 1 : 0;
    }
    const int count = ReadFrame(buffer, capacity, info, from);
    // Replaces the record's own display flag, also for the later pieces of a frame.
    info.display = m_sliceDisplay;
    // Only a finished frame moves the pass on, so a frame read in pieces
    // keeps its place in the slices.
    if (count > 0 && info.done)
        ++m_index;
    return count;
}
