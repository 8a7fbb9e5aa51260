#pragma once

// The NorvatCodec exports a video window calls, gathered in one table so that
// a test can put a fake codec in their place.

#include "Codecs/NorvatCodec/NorvatCodec.h"

namespace qarn::display {

struct CodecTable {
    decltype(&NorvatCodecWrapper_Create) create = nullptr;
    decltype(&NorvatCodecWrapper_Initialize) initialize = nullptr;
    decltype(&NorvatCodecWrapper_BeginDecode) beginDecode = nullptr;
    decltype(&NorvatCodecWrapper_ClearBuffer) clearBuffer = nullptr;
    decltype(&NorvatCodecWrapper_GetZoomInfo) getZoomInfo = nullptr;
    decltype(&NorvatCodecWrapper_SetZoomParams) setZoomParams = nullptr;
    decltype(&NorvatCodecWrapper_GetUpdatedImage) getUpdatedImage = nullptr;
    decltype(&NorvatCodecWrapper_Close) close = nullptr;
};

// The library's own exports.
const CodecTable& NorvatCodecExports();

} // namespace qarn::display
