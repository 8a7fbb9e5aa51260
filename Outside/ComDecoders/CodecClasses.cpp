#include "Outside/ComDecoders/CodecClasses.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qarn::decoders {

namespace {

using com::Guid;

// NorvatCodec's own video classes.
constexpr Guid kPlainMpeg4{0x19278EB5, 0x7054, 0x4D32, {0xB9, 0x54, 0x0A, 0x36, 0x65, 0xEF, 0xFB, 0x16}};
constexpr Guid kMpeg4{0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2}};
constexpr Guid kOtherVendorMpeg4{0x62A6D39A, 0xD170, 0x4C07, {0xBF, 0xD9, 0x8E, 0xC6, 0x7D, 0x3C, 0x6D, 0x40}};
constexpr Guid kMotionJpeg{0xC23601A2, 0x3C50, 0x4C15, {0xAB, 0x38, 0xAD, 0x55, 0xBB, 0xA6, 0xED, 0xFB}};
constexpr Guid kPlainH263{0x1EE11992, 0x600A, 0x444A, {0x9A, 0x6C, 0x5B, 0x5F, 0x6B, 0xB2, 0x1C, 0x96}};
constexpr Guid kFieldH263{0x43D8BA18, 0xE3E3, 0x4176, {0x8A, 0x75, 0xBA, 0xE7, 0xFD, 0x12, 0xFE, 0x7F}};
constexpr Guid kPlainH264{0x23E36153, 0x7C33, 0x4B65, {0x99, 0x82, 0x37, 0xF0, 0xFA, 0x45, 0xAA, 0x51}};
constexpr Guid kDeinterlacedH264{0x007DE809, 0xB3A0, 0x4CEE, {0xB1, 0xEF, 0xC5, 0x9A, 0x2D, 0x3C, 0x3F, 0xC8}};
constexpr Guid kMakerH264{0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}};
// The stand-ins the program creates.
constexpr Guid kDeinterlacedH264StandIn{0xC9A10C93, 0x9288, 0x4B74, {0x8C, 0xAA, 0xBE, 0x65, 0x01, 0x66, 0xC9, 0xDE}};
constexpr Guid kIpCameraH264{0x314F92B4, 0xF661, 0x4930, {0xA2, 0x09, 0xFA, 0xA9, 0x86, 0xE4, 0x63, 0xBC}};

constexpr std::array kServed = {kPlainMpeg4, kMpeg4,      kOtherVendorMpeg4, kMotionJpeg,
                                kPlainH263,  kFieldH263,  kPlainH264,        kDeinterlacedH264,
                                kMakerH264,  kDeinterlacedH264StandIn, kIpCameraH264};

struct Substitute {
    Guid clsid;
    Guid decodedAs;
};
// Stand-ins decode as the class they stand in for.
constexpr std::array kSubstitutes = {Substitute{kDeinterlacedH264StandIn, kDeinterlacedH264},
                                     Substitute{kIpCameraH264, kPlainH264}};

NorvatCodecGuid ToNorvat(const Guid& guid)
{
    NorvatCodecGuid out{};
    const auto bytes = guid.ToBytes();
    std::memcpy(&out, bytes.data(), sizeof out);
    return out;
}

} // namespace

std::span<const com::Guid> ServedClasses()
{
    return kServed;
}

bool IsServedClass(const com::Guid& clsid)
{
    return std::find(kServed.begin(), kServed.end(), clsid) != kServed.end();
}

bool IsRegisteredClass(const com::Guid& clsid)
{
    return IsServedClass(clsid) && clsid != kDeinterlacedH264StandIn;
}

std::optional<NorvatCodecGuid> NorvatCompressionOf(const com::Guid& clsid)
{
    if (!IsServedClass(clsid))
        return std::nullopt;
    for (const Substitute& s : kSubstitutes)
        if (s.clsid == clsid)
            return ToNorvat(s.decodedAs);
    return ToNorvat(clsid);
}

} // namespace qarn::decoders
