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

} // namespace qarn::clarifex
