/*
 * Formats a trace line and hands it to the installed sink, or to DebugTrace when there is none.
 */
#include "Viewer/display/DisplayTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "Viewer/common/DebugTrace.h"

namespace {

std::atomic<DisplayTraceSink> g_sink{nullptr};

} // namespace

void SetDisplayTraceSink(DisplayTraceSink sink)
{
    g_sink.store(sink);
}

void DisplayTrace(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 511 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (const DisplayTraceSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    // Passed as an argument so percent signs in the finished line are not read as a format.
    DebugTrace(0, "%s", line);
}
