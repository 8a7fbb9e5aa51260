// Reads any bytes as a hand-off line. A line that parses must be within the
// length limit and come back unchanged through the formatter; start lines
// and replies must never crash the readers either.
#include "Viewer/shell/core/HandOffLine.h"
#include "Viewer/shell/core/StartLine.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto message = qarn::shell::ParseHandOffLine(line)) {
        if (line.size() > qarn::shell::kMaxHandOffLine)
            std::abort();
        std::string again = qarn::shell::FormatHandOffLine(*message);
        again.pop_back();
        if (qarn::shell::ParseHandOffLine(again) != message)
            std::abort();
    }
    if (const auto start = qarn::shell::ParseStartTime(line)) {
        const auto packed = qarn::shell::PackStartTime(*start);
        if (start->channel < 0 || start->channel >= qarn::shell::kMaxChannels || packed.wParam < 10101)
            std::abort();
    }
    (void)qarn::shell::ParseHandOffReply(line);
    return 0;
}
