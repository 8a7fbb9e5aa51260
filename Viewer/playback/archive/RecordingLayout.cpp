/*
 * Formats the recorder's folder and file paths, and recognises names by their length, fixed digit
 * positions and value ranges. The functions work on their arguments alone: none looks at the disk
 * or keeps state, so they can be called in any order. ParseRecordingName is the counterpart of
 * RecordingFileName, so a change to the written form has to be made in both.
 */
#include "Viewer/playback/archive/RecordingLayout.h"

#include "Viewer/playback/archive/ArchiveText.h"

#include <cstdio>

namespace qarn::playback {

std::string DayFolderName(int year, int month, int day)
{
    return Printf("%04d%02d%02d", year, month, day);
}

std::string RecordingRootOnDrive(const std::string& drive, const std::string& rootFolderName)
{
    // The closing backslash is relied on: ListDayFolders appends "*.*" straight to a root.
    return Printf("%s\\%s\\", drive.c_str(), rootFolderName.c_str());
}

std::string DayIndexPathOnDrive(const std::string& drive, int year, int month, int day, int channel)
{
    return Printf("%s\\QarnTech\\log\\%04d%02d%02d%02d.RSF", drive.c_str(), year, month, day, channel);
}

std::string DayIndexPathBelow(const std::string& baseFolder, int year, int month, int day, int channel)
{
    return Printf("%s\\log\\%04d%02d%02d%02d.RSF", baseFolder.c_str(), year, month, day, channel);
}

std::string DayLogPathOnDrive(const std::string& drive, int year, int month, int day)
{
    return Printf("%s\\QarnTech\\log\\%04d%02d%02d.LOG", drive.c_str(), year, month, day);
}

std::string RecordingFileName(int hour, int minute, int second, int channel, bool repeated)
{
    // The widths are minimums. Channel 100 at 09:00:00 would give "090000100.qsf", which
    // ParseRecordingName rejects because its tail is "0.qsf".
    return Printf("%02d%02d%02d%02d%s", hour, minute, second, channel, repeated ? "d.qsf" : ".qsf");
}

std::string SidecarIndexPath(const std::string& recordingPath)
{
    const size_t slash = recordingPath.find_last_of("\\/");
    const size_t dot = recordingPath.find_last_of('.');
    // A dot before the last separator belongs to a folder, so "C:\a.b\rec" becomes
    // "C:\a.b\rec.inx" instead of being cut at "a.".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return recordingPath + ".inx";
    }
    const std::string extension = recordingPath.substr(dot + 1);
    // One lower-case letter is enough for "inx": "QSF" gives "INX", "Qsf" gives "inx". A path
    // ending in a dot also gets "inx".
    const bool upper = !extension.empty() && platform::text::UpperAscii(extension) == extension;
    return recordingPath.substr(0, dot + 1) + (upper ? "INX" : "inx");
}

std::optional<RecordingName> ParseRecordingName(std::string_view name)
{
    // Eight digits plus ".qsf" make 12 characters, the repeated-hour "d" makes 13. Testing this
    // first also keeps substr(8) below within the name.
    if (name.size() != 12 && name.size() != 13) {
        return std::nullopt;
    }
    const auto hour = DigitsAt(name, 0, 2);
    const auto minute = DigitsAt(name, 2, 2);
    const auto second = DigitsAt(name, 4, 2);
    const auto channel = DigitsAt(name, 6, 2);
    if (!hour || !minute || !second || !channel || *hour > 23 || *minute > 59 || *second > 59 || *channel > 31) {
        return std::nullopt;
    }
    const std::string tail = platform::text::LowerAscii(name.substr(8));
    if (tail != ".qsf" && tail != "d.qsf") {
        return std::nullopt;
    }
    return RecordingName{*hour, *minute, *second, *channel, tail == "d.qsf"};
}

bool IsDayFolderName(std::string_view name)
{
    if (name.size() != 8 && name.size() != 9) {
        return false;
    }
    const auto year = DigitsAt(name, 0, 4);
    const auto month = DigitsAt(name, 4, 2);
    const auto day = DigitsAt(name, 6, 2);
    // The day is not compared with the length of the month, so "20240231" passes.
    return year && month && day && *year >= 1990 && *year <= 2100 && *month >= 1 && *month <= 12
        && *day >= 1 && *day <= 31;
}

bool IsRecorderFolderName(std::string_view name)
{
    if (name.size() != 17) {
        return false;
    }
    for (size_t hyphen : {2u, 5u, 8u, 11u, 14u}) {
        if (name[hyphen] != '-') {
            return false;
        }
    }
    return true;
}

bool IsAddressName(std::string_view name)
{
    if (name.empty() || name.size() > 15) {
        return false;
    }
    const std::string text(name);
    unsigned parts[4] = {};
    int consumed = 0;
    const int converted = std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%n",
                                      &parts[0], &parts[1], &parts[2], &parts[3], &consumed);
    if (converted != 4 || static_cast<size_t>(consumed) != text.size()) {
        return false;
    }
    // Three digits per part still let values up to 999 through.
    for (unsigned part : parts) {
        if (part > 255) {
            return false;
        }
    }
    return true;
}

std::pair<std::string, std::string> SplitFolderAndName(const std::string& path)
{
    // Only a backslash separates here, whereas SidecarIndexPath also accepts "/". Joining the two
    // results gives the original path again.
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

namespace {

std::string NormalisedPath(std::string_view path)
{
    std::string normal;
    normal.reserve(path.size());
    for (const char c : path) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : (c == '/' ? '\\' : c);
        // Comparing with the last character written reduces a run of separators of either kind to
        // one. A single trailing backslash stays, so "C:\A" and "C:\A\" remain different paths.
        if (upper == '\\' && !normal.empty() && normal.back() == '\\') {
            continue;
        }
        normal += upper;
    }
    return normal;
}

} // namespace

bool IsSamePath(std::string_view a, std::string_view b)
{
    return NormalisedPath(a) == NormalisedPath(b);
}

bool HasXmlMark(std::string_view path)
{
    return path.find(".XML") != std::string_view::npos || path.find(".xml") != std::string_view::npos;
}

} // namespace qarn::playback
