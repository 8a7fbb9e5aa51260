#pragma once

#include <cstdint>
#include <memory>

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatBaseCodec.h"

// The handle of the decode-session exports: the session of the GUID's kind,
// or none when the GUID has no session kind (or its path is unavailable).
struct NorvatCodecWrapper {
    std::unique_ptr<NorvatBaseCodec> impl;
    int32_t kind = NORVATCODEC_KIND_NONE;
    NorvatCodecGuid compression{};
};

// Builds the handle and its session for the GUID.
std::unique_ptr<NorvatCodecWrapper> CreateCodecWrapper(const NorvatCodecGuid& compression);
