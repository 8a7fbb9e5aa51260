#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CodecTestStreams.h"

namespace codec_test {

// Feeds frames to a decode session through its read callback and keeps what
// the frame callback delivers.
struct SessionRunner {
    std::vector<Bytes> frames;
    size_t next = 0;
    int32_t lastBufferSize = 0;
    int32_t deliveredWidth = 0;
    int32_t deliveredHeight = 0;
    std::vector<int32_t> frameNumbers;
    std::vector<Picture> pictures; // empty picture where the planes were NULL

    static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t* info, void* user);
    static void Deliver(YuvPlanes* planes, int32_t frameNumber, void* user);

    // Create, Initialize with the first frame, BeginDecode, Close; returns the
    // Initialize result and leaves the format record in `format`.
    int32_t Run(const NorvatCodecGuid& guid, int32_t downscale, VideoFormatInfo& format);
};

} // namespace codec_test
