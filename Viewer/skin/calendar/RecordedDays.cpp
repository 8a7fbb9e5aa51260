/*
 * Turns folder listings into a bit mask of days. The month key becomes a wildcard pattern, each
 * present drive is listed with it, and a name that passes the folder and digit checks is probed
 * for a recording before its day is added. Results from all drives are merged, so a day found on
 * two of them still sets one bit.
 */
#include "Viewer/skin/calendar/RecordedDays.h"

#include "Platform/Volumes.h"

#include <algorithm>
#include <string>

namespace {

// The key's year and month with "??" for the day; blanks and "_" match any
// character.
std::string DayFolderPattern(std::string_view monthKey)
{
    std::string pattern(monthKey.substr(0, 6));
    pattern.resize(6, ' ');
    std::replace_if(pattern.begin(), pattern.end(), [](char c) { return c == ' ' || c == '_'; }, '?');
    return pattern + "??";
}

bool AllDigits(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bit of the day named by characters 5 to 8 (MMDD) of a day folder, 0 for
// none.
int32_t DayBit(const std::string& name)
{
    if (name.size() < 8)
        return 0;
    // std::stoi relies on the digit check the caller has made; "20240315" gives 315, so month 3,
    // day 15 and bit 14.
    const int value = std::stoi(name.substr(4, 4));
    const int month = value / 100;
    const int day = value % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    return static_cast<int32_t>(1u << (day - 1));
}

}  // namespace

int32_t GetRecordedDayMask(const qarn::platform::Volumes& volumes, std::string_view monthKey)
{
    const std::string pattern = DayFolderPattern(monthKey);
    const uint32_t drives = volumes.LogicalDrives();
    int32_t mask = 0;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (!(drives & (1u << (letter - 'A'))))
            continue;
        const std::string root = std::string(1, letter) + ":\\QarnTech\\Qarn\\";
        for (const qarn::platform::FolderEntry& entry : volumes.ListFolder(root + pattern)) {
            if (!entry.isFolder || !AllDigits(entry.name))
                continue;
            if (volumes.ListFolder(root + entry.name + "\\*.qsf").empty())
                continue;
            mask |= DayBit(entry.name);
        }
    }
    return mask;
}
