#pragma once
// The stream header put in front of the first frame queued from a file, so
// that a decoder started there knows the stream: the recording's own when
// its first packet carries one, else a stock header for the picture size.

#include "Viewer/playback/QsfFormat.h"

#include <array>
#include <cstdint>

namespace qarn::trovix {

struct StreamHeader {
    std::array<uint8_t, 255> bytes{};
    uint32_t length = 16; // bytes put in front of the frame
};

// `headerLength` is the video property's (16 without its second text, else
// up to 255). Never copies past the payload or a stock header's 32 bytes:
// what lies beyond is zeros.
StreamHeader BuildStreamHeader(const qsf::Guid& guid, const uint8_t* payload, uint32_t payloadLength,
                               uint32_t headerLength, int width, int height);

} // namespace qarn::trovix
