/*
 * Collects the memory, drive and version texts of the about box. ReadMemory feeds /proc/meminfo to
 * ParseMeminfo, and AboutListLines turns those figures and a walk over the drive letters into list
 * lines. StoredVersion looks up a version under a program's base name, the form GetExeBaseName
 * yields, and VersionLine falls back to the program file's date when there is none.
 */
#include "Viewer/shell/core/AboutInfo.h"

#include "Platform/Text.h"
#include "Platform/Volumes.h"
#include "Viewer/common/RegistryMain.h"
#include "Viewer/lang/StringTable.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace qarn::shell {
namespace {

constexpr uint64_t kMebibyte = 1024 * 1024;

// The key must be followed directly by a colon, so a longer name that begins with it does not
// match. Blanks before the number are skipped and the first other character after it ends it:
// "MemTotal:  16384 kB" gives 16384. A matching line without digits does not end the search.
std::optional<uint64_t> MeminfoKilobytes(std::string_view text, std::string_view key)
{
    for (const std::string_view line : platform::text::SplitLines(text)) {
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        uint64_t value = 0;
        bool digits = false;
        for (const char c : line.substr(key.size() + 1)) {
            if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<uint64_t>(c - '0');
                digits = true;
            } else if (digits) {
                break;
            }
        }
        if (digits)
            return value;
    }
    return std::nullopt;
}

std::string Figure(const char* format, uint64_t bytes)
{
    char text[32];
    // The division drops the remainder, so 1,572,864 bytes show as 1 MB. The cast matches the %d
    // in the formats.
    std::snprintf(text, sizeof text, format, static_cast<int>(bytes / kMebibyte));
    return text;
}

} // namespace

std::optional<MemoryFigures> ParseMeminfo(std::string_view text)
{
    const auto total = MeminfoKilobytes(text, "MemTotal");
    auto available = MeminfoKilobytes(text, "MemAvailable");
    // MemFree stands in where the text has no MemAvailable.
    if (!available)
        available = MeminfoKilobytes(text, "MemFree");
    if (!total || !available)
        return std::nullopt;
    return MemoryFigures{*total * 1024, *available * 1024};
}

std::optional<MemoryFigures> ReadMemory()
{
    std::ifstream in("/proc/meminfo");
    // If the file cannot be opened the text is empty, and the parse then gives no figures.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMeminfo(text);
}

std::vector<std::string> AboutListLines(const std::optional<MemoryFigures>& memory, const platform::Volumes& volumes,
                                        const lang::StringTable& strings)
{
    // Unknown memory is shown as zero figures, so the list keeps its layout.
    const MemoryFigures figures = memory.value_or(MemoryFigures{});
    std::vector<std::string> lines{
        strings.Text(103),
        "    " + Figure("%4d MB", figures.freeBytes) + " / " + Figure("%4d MB", figures.totalBytes),
        "",
        strings.Text(102),
    };
    for (char letter = 'B'; letter <= 'Y'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const platform::DriveType type = volumes.GetDriveType(root);
        if (type == platform::DriveType::NoRootDir || type == platform::DriveType::CdRom ||
            type == platform::DriveType::RamDisk)
            continue;
        const std::string name = "    " + std::string(1, letter) + ": ";
        if (const auto space = volumes.FreeSpace(root))
            lines.push_back(name + Figure("%5d MB", space->freeBytesToCaller) + " / " +
                            Figure("%5d MB", space->totalBytes));
        else
            lines.push_back(name + "Unavailable");
    }
    return lines;
}

// Both slash kinds end the folder part and the extension is matched in any case:
// "C:\Bin\QarnViewer.EXE" gives "QarnViewer".
std::string GetExeBaseName(std::string_view programFileName)
{
    const size_t slash = programFileName.find_last_of("\\/");
    if (slash != std::string_view::npos)
        programFileName.remove_prefix(slash + 1);
    if (programFileName.size() >= 4 &&
        platform::text::EqualsNoCase(programFileName.substr(programFileName.size() - 4), ".exe"))
        programFileName.remove_suffix(4);
    return std::string(programFileName);
}

std::string VersionLine(std::string_view templateText, const std::optional<std::string>& storedVersion,
                        std::time_t programFileTime)
{
    if (storedVersion) {
        // The four characters cut are the blank and a three-character number: "Version 3.0" with a
        // stored "2.5" becomes "Version 2.5". A template shorter than four characters leaves an
        // empty head.
        const std::string_view head = templateText.substr(0, templateText.size() >= 4 ? templateText.size() - 4 : 0);
        return std::string(head) + " " + *storedVersion;
    }
    std::tm local{};
    localtime_r(&programFileTime, &local);
    char suffix[16];
    // tm_mon counts from 0, hence the + 1. A file dated 5 March in local time turns "Version 3.0"
    // into "Version 3.0.0305".
    std::snprintf(suffix, sizeof suffix, ".%2.2d%2.2d", local.tm_mon + 1, local.tm_mday);
    return std::string(templateText) + suffix;
}

std::optional<std::string> StoredVersion(std::string_view exeBaseName)
{
    const CRegistryMain machine(CRegistryMain::Root::LocalMachine);
    std::string version;
    // A read result of 0 means no value, which makes VersionLine use the file date.
    if (machine.ReadStringValue("Software\\QarnTech\\" + std::string(exeBaseName) + "\\Version", "Version", &version) ==
        0)
        return std::nullopt;
    return version;
}

} // namespace qarn::shell
