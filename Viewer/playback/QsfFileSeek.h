#pragma once

// Moving a recording file to an absolute offset. Recordings may run up to
// 4 GiB, while CRawFile moves by signed 32-bit distances: offsets past 2 GiB
// are reached in more than one step.

#include "Viewer/common/RawFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

inline void SeekToOffset(CRawFile& file, uint32_t offset)
{
    file.SeekToBegin();
    constexpr uint32_t kLongestStep = std::numeric_limits<int32_t>::max();
    for (uint32_t left = offset; left > 0;) {
        const uint32_t step = std::min(left, kLongestStep);
        file.Seek(static_cast<int32_t>(step), CRawFile::kCurrent);
        left -= step;
    }
}
