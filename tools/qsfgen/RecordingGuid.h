#pragma once
// NorvatCodec's compression GUIDs in the byte layout that a recording stores.

#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"
#include "Viewer/playback/QsfFormat.h"

namespace qsfgen {

constexpr qsf::Guid RecordingGuid(const NorvatCodecGuid& guid)
{
    const auto* last = guid.data4;
    return qsf::MakeGuid(guid.data1, guid.data2, guid.data3,
                         {last[0], last[1], last[2], last[3], last[4], last[5], last[6], last[7]});
}

} // namespace qsfgen
