#pragma once
// Bounds-checked little-endian reads of archive file bytes: every field is
// read at an offset that is first checked against what is really there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qarn::playback {

inline std::optional<uint8_t> ByteAt(std::string_view bytes, size_t offset)
{
    if (offset >= bytes.size()) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(bytes[offset]);
}

inline std::optional<uint16_t> U16At(std::string_view bytes, size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 2) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset])
                                 | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

inline std::optional<uint32_t> U32At(std::string_view bytes, size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

} // namespace qarn::playback
