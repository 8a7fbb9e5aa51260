#pragma once
// Feeds the records of a recording's header block, one after the other, to a
// parser until the header's end or a record it does not know; what the
// parser learns there decides how it reads the fuzzed packet that follows.

#include "Viewer/playback/QsfFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// `parse(record, size, kind)` is the parser's record call.
template <typename Parse>
void FeedHeaderRecords(std::vector<uint8_t>& block, Parse parse)
{
    uint32_t kind = 0;
    for (size_t at = 8; at < block.size(); at += 8) {
        parse(block.data() + at, block.size() - at, kind);
        if (kind == qsf::kTagHeaderEnd || kind == qsf::kKindUnknown)
            break;
        const uint32_t length = block[at + 4] | block[at + 5] << 8;
        at += (length > 8 ? length : 8) - 8;
    }
}
