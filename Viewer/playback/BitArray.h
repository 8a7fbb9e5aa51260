#pragma once

// Bits over a byte buffer, the most significant bit of the first byte first:
// the cell masks of recordings.

#include <cstdint>
#include <vector>

class CBitArray {
public:
    void Create(uint32_t bitCount);
    // Copies GetByteCount() bytes from the source.
    void Load(const uint8_t* source);
    // 0 when the index lies beyond the buffer, else 1 with the bit in `value`.
    int GetBit(uint32_t index, uint8_t& value) const;
    uint32_t GetBitCount() const { return m_bitCount; }
    uint32_t GetByteCount() const { return static_cast<uint32_t>(m_bytes.size()); }
    void Free();

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_bitCount = 0;
};
