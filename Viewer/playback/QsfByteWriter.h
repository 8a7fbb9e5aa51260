#pragma once

// Appends little-endian values to a byte buffer; the writing twin of
// qarn::ByteReader.

#include <cstdint>
#include <string_view>
#include <vector>

class QsfByteWriter {
public:
    explicit QsfByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + n);
    }
    // A counted text: uint8 length, then at most 255 bytes.
    void Text(std::string_view text)
    {
        const size_t n = text.size() > 255 ? 255 : text.size();
        U8(static_cast<uint8_t>(n));
        Bytes(text.data(), n);
    }
    // Overwrites a uint32 written earlier.
    void Patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t Size() const { return m_out.size(); }

private:
    void Put(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t>& m_out;
};
