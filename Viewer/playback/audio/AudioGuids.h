#pragma once
// The compression GUIDs that audio playback treats on its own.

#include "Viewer/playback/QsfFormat.h"

namespace qarn::audio {

// {0B2A4B02-98AB-4C8D-9723-C112D634C0A4}: raw 16-bit PCM, played without a decoder.
constexpr qsf::Guid kRawPcmGuid = qsf::MakeGuid(0x0B2A4B02, 0x98AB, 0x4C8D,
                                                {0x97, 0x23, 0xC1, 0x12, 0xD6, 0x34, 0xC0, 0xA4});

} // namespace qarn::audio
