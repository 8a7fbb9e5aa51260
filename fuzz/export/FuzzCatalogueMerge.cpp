// The hour-file rebuild on fuzzed hour files: the first bytes choose the
// span and the flags, the rest is split into the recorder's hour file and
// the copy's hour file as it stands.

#include "Viewer/export/CatalogueMerge.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qarn::exporting;
    if (size < 10)
        return 0;
    auto word = [&](size_t at) {
        return static_cast<int>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24);
    };
    const CatalogueSpan span{word(0), word(4)};
    const uint8_t flags = data[8];
    const size_t split = data[9];
    const std::string_view rest(reinterpret_cast<const char*>(data + 10), size - 10);
    const size_t cut = std::min(rest.size(), split * 8);
    const HourRecords source = qarn::playback::ParseHourIndex(rest.substr(cut));
    const HourRecords target = qarn::playback::ParseHourIndex(rest.substr(0, cut));
    for (size_t from = 0; from <= source.size(); ++from)
        FindCatalogueSlot(source, from, span.start, flags & 4, flags & 8, flags & 16);
    if (const auto merged = MergeCatalogueRecords(source, target, span, flags & 1, flags & 2)) {
        if (merged->records.size() < target.size() + 2)
            __builtin_trap(); // every merge adds an opening and a closing record
    }
    return 0;
}
