#pragma once

#include "Platform/Com/ComTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace qarn::clarifex {

// The class and interface the program creates for a recording's class.
struct DecoderChoice {
    com::Guid clsid;
    com::Guid iid;
    bool h264 = false;
    // Set when the recording's copy of its class changes with it.
    std::optional<com::Guid> writeBack;
};

// MPEG-4 keeps its class on processors whose vendor is "GenuineIntel"
// (either case) and takes the other vendors' class elsewhere; two classes
// are created through stand-ins; the two H.264 classes keep their class and
// take interfaces of their own.
DecoderChoice ChooseDecoderClass(const com::Guid& recordingClass, std::string_view vendor);

// The processor's vendor string (CPUID leaf 0), "" where there is none.
std::string ProcessorVendor();

// The server file of the fixed class table; "" for a class not in it or a
// row without a file.
std::string TableServerFor(const com::Guid& clsid);

// Class identifiers the program tests for.
inline constexpr com::Guid kMpeg4Class{0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2}};
inline constexpr com::Guid kMotionJpegClass{
    0xC23601A2, 0x3C50, 0x4C15, {0xAB, 0x38, 0xAD, 0x55, 0xBB, 0xA6, 0xED, 0xFB}};
inline constexpr com::Guid kFieldH263Class{0x43D8BA18, 0xE3E3, 0x4176, {0x8A, 0x75, 0xBA, 0xE7, 0xFD, 0x12, 0xFE, 0x7F}};

} // namespace qarn::clarifex
