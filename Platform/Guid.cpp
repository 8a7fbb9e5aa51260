/*
 * Converts GUIDs between their fields, the 38-character text form, the 16-byte Windows layout and
 * four comparison words. Words is built from ToBytes, and the null test, equality and ordering
 * rest on Words, so a change to the byte layout reaches them as well.
 */
#include "Platform/Guid.h"

#include "Platform/ByteReader.h"
#include "Platform/Text.h"

#include <cstdio>

namespace qarn::platform {
namespace {

// Does no bounds check: the caller must make sure that pos + digits lies within s, as Parse does
// with its length test. More than 16 digits would not fit in out.
bool ReadHex(std::string_view s, size_t pos, size_t digits, uint64_t& out)
{
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int d = text::HexDigitValue(s[pos + i]);
        if (d < 0) {
            return false;
        }
        out = out * 16 + static_cast<uint64_t>(d);
    }
    return true;
}

} // namespace

std::optional<Guid> Guid::Parse(std::string_view s)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-') {
        return std::nullopt;
    }
    Guid g;
    uint64_t v;
    if (!ReadHex(s, 1, 8, v))
        return std::nullopt;
    g.data1 = static_cast<uint32_t>(v);
    if (!ReadHex(s, 10, 4, v))
        return std::nullopt;
    g.data2 = static_cast<uint16_t>(v);
    if (!ReadHex(s, 15, 4, v))
        return std::nullopt;
    g.data3 = static_cast<uint16_t>(v);
    // Offsets of the eight two-digit pairs of data4; the step from 22 to 25 passes over the dash
    // at 24.
    static const size_t kPos[8] = { 20, 22, 25, 27, 29, 31, 33, 35 };
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(s, kPos[i], 2, v))
            return std::nullopt;
        g.data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

std::string Guid::ToString() const
{
    // 38 characters and the terminating zero.
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, data4[0],
        data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return buf;
}

Guid Guid::FromBytes(const uint8_t b[16])
{
    ByteReader reader(b, 16);
    Guid g;
    g.data1 = reader.U32();
    g.data2 = reader.U16();
    g.data3 = reader.U16();
    reader.Bytes(g.data4, sizeof g.data4);
    return g;
}

std::array<uint8_t, 16> Guid::ToBytes() const
{
    std::array<uint8_t, 16> b {};
    // Shifting fixes the byte order whatever the machine: 0x12345678 is stored as 78 56 34 12.
    b[0] = static_cast<uint8_t>(data1);
    b[1] = static_cast<uint8_t>(data1 >> 8);
    b[2] = static_cast<uint8_t>(data1 >> 16);
    b[3] = static_cast<uint8_t>(data1 >> 24);
    b[4] = static_cast<uint8_t>(data2);
    b[5] = static_cast<uint8_t>(data2 >> 8);
    b[6] = static_cast<uint8_t>(data3);
    b[7] = static_cast<uint8_t>(data3 >> 8);
    for (int i = 0; i < 8; ++i) {
        b[8 + i] = data4[i];
    }
    return b;
}

std::array<uint32_t, 4> Guid::Words() const
{
    const auto b = ToBytes();
    ByteReader reader(b.data(), b.size());
    std::array<uint32_t, 4> w {};
    for (uint32_t& word : w) {
        // With data2 0x1122 and data3 0x3344 the second word is 0x33441122, so data3 weighs more
        // than data2 in the ordering.
        word = reader.U32();
    }
    return w;
}

bool Guid::IsNull() const
{
    const auto w = Words();
    return (w[0] | w[1] | w[2] | w[3]) == 0;
}

} // namespace qarn::platform
