// Point-of-sale XML files.

#include "Viewer/playback/archive/PosFile.h"

#include <cstdint>
#include <string_view>

// Runs four separate point-of-sale readers over the same unchanged text and drops their results,
// so only a crash or sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qarn::playback::ParsePosTransactions(text);
    qarn::playback::ParsePosTime(text);
    qarn::playback::PosSeriesOf(text);
    qarn::playback::PosSortNumberOf(text);
    return 0;
}
