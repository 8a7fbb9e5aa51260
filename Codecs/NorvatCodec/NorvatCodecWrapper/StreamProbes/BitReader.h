#pragma once

#include <cstddef>
#include <cstdint>

// Reads bits most significant first from a byte range and never past its
// end: a read beyond the end yields zeros and marks the reader as overrun.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_bitCount(size * 8) {}

    uint32_t Read(unsigned count);
    void Skip(size_t count);
    // Exponential-Golomb codes of at most 31 leading zero bits; longer runs
    // mark the reader as overrun.
    uint32_t ReadUe();
    int32_t ReadSe();

    bool Overrun() const { return m_overrun; }

private:
    const uint8_t* m_data;
    size_t m_bitCount;
    size_t m_position = 0;
    bool m_overrun = false;
};
