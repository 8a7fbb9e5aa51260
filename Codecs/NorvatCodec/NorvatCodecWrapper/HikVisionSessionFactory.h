#pragma once

#include <memory>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatBaseCodec.h"

// Creates the decode session of kind 5, the camera maker's H.264 stream
// (GUID {50E5A76F-41DF-49E8-AC0E-A8A308F56FF4}), or returns null when that
// path is not available; a handle then holds no session and every operation
// on it returns 1. The camera maker's decoder folder defines this function in
// its target `norvatcodec_hik`; without that target NorvatCodec builds a
// fallback that returns null.
std::unique_ptr<NorvatBaseCodec> CreateHikVisionSession(const NorvatCodecGuid& compression);
