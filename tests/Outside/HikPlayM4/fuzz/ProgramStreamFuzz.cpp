// The playback library's input path on any bytes: prefix stripping, then the
// program-stream demultiplexer fed in pieces whose size the first byte picks.

#include "Outside/HikPlayM4/InputPrefix.h"
#include "Outside/HikPlayM4/ProgramStreamDemuxer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = data[0] % 64 + 1;
    std::span<const uint8_t> input = hikplay::StripInputPrefix({ data + 1, size - 1 });
    hikplay::ProgramStreamDemuxer demuxer;
    size_t payloadBytes = 0;
    while (!input.empty()) {
        const auto part = input.first(std::min(piece, input.size()));
        demuxer.Push(part, [&](hikplay::ProgramStreamDemuxer::Payload, std::span<const uint8_t> bytes,
                               std::optional<int64_t>) { payloadBytes += bytes.size(); });
        input = input.subspan(part.size());
    }
    return payloadBytes > size ? 1 : 0;
}
