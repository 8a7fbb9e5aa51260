#pragma once

// Bounds-checked little-endian reader over bytes of a recording. A read past
// the end yields zeros and marks the reader failed; nothing is read beyond
// the bytes it was given.

#include <cstddef>
#include <cstdint>
#include <cstring>

class QsfByteReader {
public:
    QsfByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    bool Ok() const { return !m_failed; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }

    // Copies n bytes out; on a short read copies nothing.
    bool Bytes(void* out, size_t n)
    {
        const uint8_t* from = View(n);
        if (from && n)
            std::memcpy(out, from, n);
        return from != nullptr;
    }
    // The next n bytes in place, or null (and failed) when fewer remain.
    const uint8_t* View(size_t n)
    {
        if (m_failed || n > Remaining()) {
            m_failed = true;
            return nullptr;
        }
        const uint8_t* at = m_data + m_position;
        m_position += n;
        return at;
    }
    bool Skip(size_t n) { return View(n) != nullptr; }

private:
    uint64_t Take(size_t n)
    {
        const uint8_t* at = View(n);
        uint64_t value = 0;
        for (size_t i = 0; at && i < n; ++i)
            value |= static_cast<uint64_t>(at[i]) << (8 * i);
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
};
