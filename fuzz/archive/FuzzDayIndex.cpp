// Day index files: parsed records and the time line's pass over them.

#include "Viewer/playback/archive/HourIndex.h"
#include "Viewer/playback/archive/TimeLineCatalogue.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qarn::playback::ParseHourIndex(bytes);
    qarn::playback::TimeLineCatalogue timeLine;
    timeLine.AddIndexRecords(bytes, "20240105", size - size % 8, 0);
    return 0;
}
