#pragma once

#include "Platform/ByteReader.h"

#include <cstddef>
#include <cstdint>

// Reads bits most significant first from a byte range, taking its bytes
// through a qarn::ByteReader: a read beyond the end yields zeros and marks
// the reader as overrun.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_bytes(data, size) {}

    uint32_t Read(unsigned count);
    void Skip(size_t count);
    // Exponential-Golomb codes of at most 31 leading zero bits; longer runs
    // mark the reader as overrun.
    uint32_t ReadUe();
    int32_t ReadSe();

    bool Overrun() const { return m_overrun; }

private:
    uint32_t ReadBit();

    qarn::ByteReader m_bytes;
    uint8_t m_byte = 0;
    unsigned m_bitsLeft = 0;
    bool m_overrun = false;
};
