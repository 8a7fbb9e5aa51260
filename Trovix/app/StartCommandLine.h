#pragma once
// What the motion search program is started for, read from its command
// line: the program's path, a blank, then either a day and channel
// ("YYYYMMDD\N") or the path of one recording.

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::trovix {

// The single-instance lock's name.
inline constexpr const char* kTrovixInstanceName = "QarnTrovixMap";

struct StartRequest {
    std::string recordingPath; // empty for the date form
    std::string day;
    int channel = 0;
    // The folder written before the program's file name (with an opening
    // quote when the path was quoted); handed on only for the date form.
    std::string startFolder;
    bool handStartFolder = false;
};

// The command line as one text: the program's Windows path, then the
// arguments joined by one blank each.
std::string JoinCommandLine(const std::string& programPath, const std::vector<std::string>& arguments);

StartRequest ParseStartCommandLine(const std::string& commandLine);

// The skin file of the system's locale ("S_GER.xml" for 1031); "S_USA.xml"
// for a locale without its own.
std::string SkinFileForLcid(std::uint32_t lcid);

} // namespace qarn::trovix
