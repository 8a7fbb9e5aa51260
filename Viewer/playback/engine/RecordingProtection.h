#pragma once

// What a recording says about its passwords, read before it is opened: the
// file property's version, protection flags, key value and the CRC-32
// digests of the video and the audio password, and the walk over its header
// records to its first media packet.

#include "Viewer/playback/engine/RecordingBytes.h"

#include <cstdint>
#include <optional>

namespace qarn::engine {

struct RecordingProtection {
    uint8_t version = 0;
    uint8_t flags = 0;
    uint32_t keyValue = 0;
    uint32_t videoDigest = 0; // V
    uint32_t audioDigest = 0; // A, versions above 15 only
    // Password compared, or a scrambled payload keyed from it.
    bool IsProtected() const;
    // Whether the audio rule applies (versions from 16 with bit 0x80 or 0x08).
    bool HasAudioRule() const;
};

// None when the file is not a recording or a read falls short.
std::optional<RecordingProtection> ReadProtection(IRecordingBytes& bytes);

// Walks the records from the start of the file by their lengths up to the
// header end object and reads the first media packet. False on a short read
// and on a record length under 8, which would never move on.
bool WalkToFirstPacket(IRecordingBytes& bytes);

} // namespace qarn::engine
