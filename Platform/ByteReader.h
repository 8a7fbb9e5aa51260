#pragma once

// The one reader of bytes that came from outside: recordings, indexes, logs,
// bitmaps, stream headers. It knows how many bytes remain and cannot run past
// them. A read past the end yields zeros and marks the reader failed, and the
// failure sticks: every later read fails too, so a parser may read a whole
// record and check Ok() once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qarn {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool Ok() const { return !m_failed; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }
    size_t Size() const { return m_size; }

    // Little-endian fields.
    uint8_t U8() { return static_cast<uint8_t>(Take(1, false)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2, false)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4, false)); }
    uint64_t U64() { return Take(8, false); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // Big-endian fields (stream headers).
    uint16_t U16BE() { return static_cast<uint16_t>(Take(2, true)); }
    uint32_t U24BE() { return static_cast<uint32_t>(Take(3, true)); }
    uint32_t U32BE() { return static_cast<uint32_t>(Take(4, true)); }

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
    // The same as a span; empty (and failed) when fewer remain.
    std::span<const uint8_t> Span(size_t n)
    {
        const uint8_t* at = View(n);
        return at ? std::span<const uint8_t>(at, n) : std::span<const uint8_t>();
    }
    bool Skip(size_t n) { return View(n) != nullptr; }

    // Moves to an absolute offset inside the bytes; past the end fails.
    bool Seek(size_t offset)
    {
        if (m_failed || offset > m_size) {
            m_failed = true;
            return false;
        }
        m_position = offset;
        return true;
    }

private:
    uint64_t Take(size_t n, bool bigEndian)
    {
        const uint8_t* at = View(n);
        uint64_t value = 0;
        for (size_t i = 0; at && i < n; ++i)
            value |= static_cast<uint64_t>(at[i]) << (8 * (bigEndian ? n - 1 - i : i));
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
};

} // namespace qarn
