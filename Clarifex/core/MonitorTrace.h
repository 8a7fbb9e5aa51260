#pragma once

#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>

namespace qarn::clarifex {

// Where the diagnostic lines go: the debug monitor when one listens, else
// the debugger output (standard error).
class TraceOutput {
public:
    virtual ~TraceOutput() = default;
    virtual bool MonitorPresent() = 0;
    virtual void ToMonitor(std::string_view line) = 0;
    virtual void ToDebugger(std::string_view line) = 0;
};

// The real one: the common trace's monitor socket, and standard error.
class CommonTraceOutput : public TraceOutput {
public:
    bool MonitorPresent() override;
    void ToMonitor(std::string_view line) override;
    void ToDebugger(std::string_view line) override;
};

// Formats like the system's wvsprintfA: %c %d %i %u %x %X %s %p with flags,
// width, precision and the l / h / ll sizes; floating-point conversions are
// not supported and print their letter. At most 1024 characters.
std::string FormatLikeWsprintf(const char* format, va_list arguments);

// A monitor slot holds at most 97 characters and "\r\n": a line (with its
// "\r\n") of 97 characters or more is cut after 97 and given "\r\n" again.
std::string CutForMonitorSlot(std::string line);

// Diagnostic lines ("Clarifex  : ...") of every thread of the program. The
// first line decides for the whole run: with a monitor listening every line
// goes to it, cut to a slot; without one every line goes to the debugger
// output, even after a monitor starts.
class DebugMonitorTrace {
public:
    explicit DebugMonitorTrace(TraceOutput& output) : m_output(output) {}

    // The length of the formatted text.
    int Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int TraceV(const char* format, va_list arguments);

private:
    TraceOutput& m_output;
    std::once_flag m_firstLine;
    bool m_monitorOn = true; // decided once, under m_firstLine
};

} // namespace qarn::clarifex
