#pragma once
// The texts of the about box: physical memory, the fixed drives B to Y with
// their free space, and the version line.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {
class Volumes;
}
namespace qarn::lang {
class StringTable;
}

namespace qarn::shell {

struct MemoryFigures {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

// MemTotal and MemAvailable (else MemFree) of /proc/meminfo text.
std::optional<MemoryFigures> ParseMeminfo(std::string_view text);
std::optional<MemoryFigures> ReadMemory(); // of this machine

// The lines of the list: 103, "    <free> / <total>" in "%4d MB", an empty
// line, 102, then one line per drive B..Y that has a root and is neither a
// CD-ROM nor a RAM disk: "    X: <free> / <total>" in "%5d MB", or
// "    X: Unavailable". Figures in whole mebibytes, truncated.
std::vector<std::string> AboutListLines(const std::optional<MemoryFigures>& memory, const platform::Volumes& volumes,
                                        const lang::StringTable& strings);

// "QarnViewer" of "QarnViewer.exe"; a name without ".exe" stays whole.
std::string GetExeBaseName(std::string_view programFileName);

// The version line from the template's text ("Version 3.0"): with a stored
// version the text without its last four characters, a blank and the
// version; otherwise the text and ".MMDD" of the program file's date.
std::string VersionLine(std::string_view templateText, const std::optional<std::string>& storedVersion,
                        std::time_t programFileTime);

// The stored version: value "Version" of "Software\QarnTech\<base>\Version"
// in the machine's settings.
std::optional<std::string> StoredVersion(std::string_view exeBaseName);

} // namespace qarn::shell
