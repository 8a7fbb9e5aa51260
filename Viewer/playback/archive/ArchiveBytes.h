#pragma once
// Archive file bytes, held in strings, read through the one byte reader.

#include "Platform/ByteReader.h"

#include <cstdint>
#include <string_view>

namespace qarn::playback {

inline ByteReader ReaderOf(std::string_view bytes)
{
    return ByteReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The bytes a reader handed out, as text.
inline std::string_view TextOf(std::span<const uint8_t> bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace qarn::playback
