#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hikplay {

// Bounds-checked reads of stream bytes: a read past the end gives 0, and
// callers ask Has() before they rely on what they read.
class StreamBytes {
public:
    explicit StreamBytes(std::span<const uint8_t> bytes) : m_bytes(bytes) { }

    size_t size() const { return m_bytes.size(); }
    bool Has(size_t count) const { return count <= m_bytes.size(); }
    std::span<const uint8_t> Span() const { return m_bytes; }

    uint8_t At(size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }
    uint16_t Be16(size_t at) const { return static_cast<uint16_t>(At(at) << 8 | At(at + 1)); }
    uint16_t Le16(size_t at) const { return static_cast<uint16_t>(At(at) | At(at + 1) << 8); }

    // 00 00 01 at `at`.
    bool IsStartCode(size_t at) const { return Has(at + 3) && At(at) == 0 && At(at + 1) == 0 && At(at + 2) == 1; }

    // The first 00 00 01 at or after `from`.
    std::optional<size_t> FindStartCode(size_t from) const
    {
        for (size_t at = from; Has(at + 3); ++at) {
            if (IsStartCode(at))
                return at;
        }
        return std::nullopt;
    }

private:
    std::span<const uint8_t> m_bytes;
};

} // namespace hikplay
