/*
 * Passes frames from one thread to another through a deque guarded by one mutex. AddFrame appends
 * at the tail, while ReadFrame, PeekFrame and PrependToHead share m_cursor, the read position in
 * the head frame.
 */
#include "Viewer/playback/DataList.h"

#include <algorithm>
#include <cstring>

void CDataList::AddFrame(const uint8_t* bytes, uint32_t length, const FrameInfo& info)
{
    // The copy is made before locking, so the reading side does not wait for it.
    FrameNode node{std::vector<uint8_t>(bytes, bytes + length), info};
    std::lock_guard lock(m_lock);
    m_frames.push_back(std::move(node));
}

uint32_t CDataList::ReadFrame(uint8_t* buffer, uint32_t bufferSize, int& outComplete)
{
    std::lock_guard lock(m_lock);
    if (m_frames.empty()) {
        outComplete = 1;
        return 0;
    }
    FrameNode& head = m_frames.front();
    if (!m_reading) {
        m_reading = true;
        m_cursor = 0;
        m_current = head.info;
    }
    const size_t remaining = head.bytes.size() - m_cursor;
    // A 10-byte frame read with a 4-byte buffer gives 4, 4 and then 2 bytes, the last with
    // outComplete 1.
    if (bufferSize < remaining) {
        std::memcpy(buffer, head.bytes.data() + m_cursor, bufferSize);
        m_cursor += bufferSize;
        outComplete = 0;
        return bufferSize;
    }
    if (remaining)
        std::memcpy(buffer, head.bytes.data() + m_cursor, remaining);
    m_frames.pop_front();
    m_reading = false;
    m_cursor = 0;
    outComplete = 1;
    return static_cast<uint32_t>(remaining);
}

uint32_t CDataList::PeekFrame(const uint8_t*& outAddress, uint32_t maxBytes) const
{
    std::lock_guard lock(m_lock);
    outAddress = nullptr;
    if (m_frames.empty())
        return 0;
    const FrameNode& head = m_frames.front();
    // Appending to a deque does not move its elements, so AddFrame on the other thread leaves this
    // address valid.
    outAddress = head.bytes.data() + m_cursor;
    return static_cast<uint32_t>(std::min<size_t>(head.bytes.size() - m_cursor, maxBytes));
}

void CDataList::PrependToHead(const uint8_t* bytes, uint32_t length)
{
    std::lock_guard lock(m_lock);
    if (m_frames.empty() || length == 0)
        return;
    std::vector<uint8_t>& head = m_frames.front().bytes;
    // Inserted at the cursor, not at the start: bytes already read stay behind it, and the next
    // read begins with the new ones.
    head.insert(head.begin() + static_cast<std::ptrdiff_t>(m_cursor), bytes, bytes + length);
}

void CDataList::Clear()
{
    std::lock_guard lock(m_lock);
    m_frames.clear();
    m_reading = false;
    m_cursor = 0;
}

size_t CDataList::Count() const
{
    std::lock_guard lock(m_lock);
    return m_frames.size();
}

FrameInfo CDataList::Current() const
{
    std::lock_guard lock(m_lock);
    return m_current;
}
