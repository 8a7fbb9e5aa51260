#include "Outside/ComDecoders/CodecClasses.h"

#include "Outside/ComDecoders/DecoderClassIds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qarn::decoders {

namespace {

using com::Guid;

constexpr std::array kServed = {kPlainMpeg4Class, kMpeg4Class,       kOtherVendorMpeg4Class, kMotionJpegClass,
                                kPlainH263Class,  kFieldH263Class,   kPlainH264Class,        kDeinterlacedH264Class,
                                kMakerH264Class,  kDeinterlacedH264StandIn, kIpCameraH264Class};

// An entry here takes effect only when its clsid is in kServed as well, because
// NorvatCompressionOf checks that table first. kIpCameraH264Class gives the id of kPlainH264Class,
// while kPlainH264Class has no entry and gives its own.
struct Substitute {
    Guid clsid;
    Guid decodedAs;
};
// Stand-ins decode as the class they stand in for.
constexpr std::array kSubstitutes = {Substitute{kDeinterlacedH264StandIn, kDeinterlacedH264Class},
                                     Substitute{kIpCameraH264Class, kPlainH264Class}};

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
