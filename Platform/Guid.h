#pragma once
// GUID with the Windows byte layout and text form.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::platform {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with braces, hex digits of
    // either case (CLSIDFromString); empty for anything else.
    static std::optional<Guid> Parse(std::string_view text);
    // Upper-case hex with braces (StringFromGUID2).
    std::string ToString() const;

    // 16 bytes in memory order of the Windows struct: data1, data2, data3
    // little-endian, then data4 as is.
    static Guid FromBytes(const uint8_t bytes[16]);
    std::array<uint8_t, 16> ToBytes() const;

    // The four 32-bit words Windows compares (IsEqualGUID, and the order
    // callers sort by): data1; data2 | data3 << 16; data4[0..3] and
    // data4[4..7] read little-endian.
    std::array<uint32_t, 4> Words() const;

    bool IsNull() const;
    bool operator==(const Guid& other) const { return Words() == other.Words(); }
    std::strong_ordering operator<=>(const Guid& other) const { return Words() <=> other.Words(); }
};

} // namespace qarn::platform
