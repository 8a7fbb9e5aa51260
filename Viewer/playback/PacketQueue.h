/*
 * Keeps records in arrival order: Add appends at the back, Head and RemoveHead work on the oldest.
 */
#pragma once

// CPacketQueue: copied packet records that the export holds and clears.

#include <cstdint>
#include <deque>
#include <vector>

struct QsfPacketRecord {
    std::vector<uint8_t> data;
    uint32_t length = 0;
    uint32_t tag = 0;
};

class CPacketQueue {
public:
    void Add(const uint8_t* data, uint32_t length, uint32_t tag);
    int GetCount() const { return static_cast<int>(m_records.size()); }
    // The queue must not be empty; the reference lasts until that record is removed.
    const QsfPacketRecord& Head() const { return m_records.front(); }
    void RemoveHead() { m_records.pop_front(); }
    void Clear() { m_records.clear(); }

private:
    std::deque<QsfPacketRecord> m_records;
};
