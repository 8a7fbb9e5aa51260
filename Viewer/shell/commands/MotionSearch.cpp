/*
 * Checks that both needed files exist, builds the argument and starts the program. Planning has no
 * side effects of its own, so StartMotionSearch alone shows messages and launches.
 */
#include "Viewer/shell/commands/MotionSearch.h"

#include <cstdio>

namespace qarn::commands {

std::string MotionSearchArgument(int year, int month, int day, int channel)
{
    char text[48];
    // 15 March 2024 and channel 6 give 20240315\6. Four ints of at most 11 characters, the
    // backslash and the terminator fit in 48.
    std::snprintf(text, sizeof text, "%04d%02d%02d\\%d", year, month, day, channel);
    return text;
}

MotionSearchStart PlanMotionSearch(const FindCode& find, int year, int month, int day, int channel)
{
    MotionSearchStart start;
    start.program = find(kMotionSearchProgram);
    if (start.program.empty()) {
        start.error = "Trovix File not Found!";
        return start;
    }
    if (find(kAnalyticsServer).empty()) {
        start.error = "Quellis.dll File not Found!";
        // The server file is only looked up, not passed on. Clearing the program keeps a failed
        // plan from carrying a startable path.
        start.program.clear();
        return start;
    }
    start.argument = MotionSearchArgument(year, month, day, channel);
    return start;
}

std::optional<int64_t> StartMotionSearch(const FindCode& find, IProgramStarter& starter,
    platform::Prompter& prompter, const MotionSearchRequest& request)
{
    const MotionSearchStart start = PlanMotionSearch(find, request.year, request.month, request.day, request.channel);
    if (!start.error.empty()) {
        prompter.MessageBox(start.error, request.applicationName, platform::MB_OK);
        return std::nullopt;
    }
    const std::optional<int64_t> started = starter.Start(start.program, {start.argument});
    if (!started) {
        prompter.MessageBox(kMotionSearchStartFailed, kMotionSearchStartFailedCaption, platform::MB_OK);
    }
    return started;
}

} // namespace qarn::commands
