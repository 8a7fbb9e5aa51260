#pragma once

// The first recorded moment of an archive on a drive folder, read from the
// recordings themselves: the earliest day folder below QarnTech/Qarn
// ("YYYYMMDD") and in it the earliest recording ("HHMMSSCC.qsf", CC the
// zero-based channel, a "d" before the extension for the repeated hour).
// It is given as the viewer's 22-character start line
// "YYYY-MM-DD HH:MM:SS CC" with the channel counted from 1.

#include <filesystem>
#include <optional>
#include <string>

namespace qsfgen {

// Nothing when the drive holds no recording.
std::optional<std::string> FirstMomentStartLine(const std::filesystem::path& drive);

} // namespace qsfgen
