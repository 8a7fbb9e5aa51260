#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Reads little-endian fields from bytes that came from outside. Every read
// knows how many bytes remain and yields nothing instead of running past them.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::uint16_t> U16() { return Read<std::uint16_t>(2); }
    std::optional<std::uint32_t> U32() { return Read<std::uint32_t>(4); }
    std::optional<std::int32_t> I32()
    {
        const auto value = U32();
        return value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*value)) : std::nullopt;
    }
    std::optional<std::int16_t> I16()
    {
        const auto value = U16();
        return value ? std::optional<std::int16_t>(static_cast<std::int16_t>(*value)) : std::nullopt;
    }

    bool Skip(std::size_t count)
    {
        if (count > Remaining())
            return false;
        m_position += count;
        return true;
    }

    // The next `count` bytes, or an empty span when fewer remain.
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count)
    {
        if (count > Remaining())
            return std::nullopt;
        const auto span = m_bytes.subspan(m_position, count);
        m_position += count;
        return span;
    }

    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    std::size_t Position() const { return m_position; }

private:
    template <typename T>
    std::optional<T> Read(std::size_t size)
    {
        if (size > Remaining())
            return std::nullopt;
        T value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = static_cast<T>(value | (static_cast<T>(m_bytes[m_position + i]) << (8 * i)));
        m_position += size;
        return value;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};
