#pragma once

// The start of the motion-search program for the selected channel and day:
// the program found by the code rule, started directly (never through a
// shell) with one argument "YYYYMMDD\N", N the zero-based channel.

#include "Platform/Prompter.h"
#include "Viewer/shell/commands/ProgramStarter.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qarn::commands {

inline constexpr const char* kMotionSearchProgram = "Trovix.exe";
inline constexpr const char* kAnalyticsServer = "Quellis.dll";
inline constexpr const char* kMotionSearchStartFailed = "Trovix File not Found! or Trovix File Error!";
inline constexpr const char* kMotionSearchStartFailedCaption = "Viewer";

// The host path of a program file by name; empty when none is found.
using FindCode = std::function<std::filesystem::path(std::string_view name)>;

struct MotionSearchStart {
    // The message to show instead of starting; empty when the start goes on.
    std::string error;
    std::filesystem::path program;
    std::string argument;
};

std::string MotionSearchArgument(int year, int month, int day, int channel);
MotionSearchStart PlanMotionSearch(const FindCode& find, int year, int month, int day, int channel);

struct MotionSearchRequest {
    int year = 0;
    int month = 0;
    int day = 0;
    int channel = 0;
    // The caption of the missing-file messages.
    std::string applicationName;
};

// Starts the motion search for the day and channel, or tells the operator
// which file is missing or that the start failed; the started program's id.
std::optional<int64_t> StartMotionSearch(const FindCode& find, IProgramStarter& starter,
    platform::Prompter& prompter, const MotionSearchRequest& request);

} // namespace qarn::commands
