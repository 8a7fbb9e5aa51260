/*
 * Checks how a trace line is formatted, cut and delivered. The trace formats the text, ends it
 * with a line break and hands it to a TraceOutput, which it asks only at the first line whether a
 * monitor is present. That answer holds for the whole run: lines for the monitor are cut to a
 * slot, lines for the debugger go out whole.
 */
#include "Clarifex/core/MonitorTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qarn::clarifex;

class RecordedOutput : public TraceOutput {
public:
    bool MonitorPresent() override
    {
        ++probes;
        return present;
    }
    // The line is copied because a view need not outlive the call.
    void ToMonitor(std::string_view line) override { monitor.emplace_back(line); }
    void ToDebugger(std::string_view line) override { debugger.emplace_back(line); }

    bool present = true;
    int probes = 0;
    std::vector<std::string> monitor, debugger;
};

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatLikeWsprintf(format, arguments);
    va_end(arguments);
    return text;
}

TEST(MonitorTrace, FormatsLikeTheSystemWithoutFloatingPoint)
{
    EXPECT_EQ(Format("Clarifex  : %d frames, %u bytes, %s", -3, 4000000000u, "ok"),
              "Clarifex  : -3 frames, 4000000000 bytes, ok");
    EXPECT_EQ(Format("%08X|%-4d|%x|%c|%%|%ld", 0xBEEFu, 7, 255u, 'Z', 123456789L), "0000BEEF|7   |ff|Z|%|123456789");
    // An unsupported %f prints its letter and takes no argument, so the 5 is left for %d.
    EXPECT_EQ(Format("gain %f then %d", 5), "gain f then 5");
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    EXPECT_EQ(Format("%s", std::string(3000, 'x').c_str()).size(), 1024u);
}

TEST(MonitorTrace, LongLinesAreCutToASlot)
{
    RecordedOutput output;
    DebugMonitorTrace trace(output);
    const std::string long150(150, 'a');
    // The return value counts the formatted text, before the cut and without the line end.
    EXPECT_EQ(trace.Trace("%s", long150.c_str()), 150);
    trace.Trace("Clarifex  : Currupted I frame index.");
    ASSERT_EQ(output.monitor.size(), 2u);
    EXPECT_EQ(output.monitor[0], std::string(97, 'a') + "\r\n");
    EXPECT_EQ(output.monitor[1], "Clarifex  : Currupted I frame index.\r\n");
    EXPECT_EQ(CutForMonitorSlot(std::string(94, 'b') + "\r\n"), std::string(94, 'b') + "\r\n");
    // Up to 96 characters pass whole. From 97 on, the first 97 are kept and a line end is added,
    // so 95 letters with their own line end get a second one.
    EXPECT_EQ(CutForMonitorSlot(std::string(95, 'b') + "\r\n"), std::string(95, 'b') + "\r\n\r\n");
}

TEST(MonitorTrace, WithoutAMonitorAtTheFirstLineTheWholeRunGoesToTheDebugger)
{
    RecordedOutput output;
    output.present = false;
    DebugMonitorTrace trace(output);
    const std::string long150(150, 'c');
    trace.Trace("first");
    output.present = true; // a monitor that starts later is not used
    trace.Trace("%s", long150.c_str());
    EXPECT_EQ(output.probes, 1);
    EXPECT_TRUE(output.monitor.empty());
    EXPECT_EQ(output.debugger, (std::vector<std::string>{"first\r\n", long150 + "\r\n"}));
}

} // namespace
