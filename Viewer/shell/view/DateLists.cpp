/*
 * Finds the recorded days and hours from folder and file names on the drives and turns them into
 * selectable lists. ListDayFolders and ListDayFiles gather raw names, which may repeat across
 * drives; BuildDateLists parses them, drops repeats and sorts. YearsWithRecordings makes its own
 * pass over the drives and does not use the other functions.
 */
#include "Viewer/shell/view/DateLists.h"

#include "Viewer/shell/view/RecordingDrives.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

namespace qarn::view {
namespace {

// Gives no value when the text is too short or a character in the range is not a digit. For
// "20240315", position 4 and count 2 read "03" and give 3.
std::optional<int> DigitsAt(const std::string& text, size_t at, size_t count)
{
    if (text.size() < at + count) {
        return std::nullopt;
    }
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII names.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The set has already removed repeats and sorted the values. From 3, 5 and 9, selecting 5 gives
// index 1 and selecting 4 gives -1.
DateList ListOf(const std::set<int>& values, int selected)
{
    DateList list;
    list.values.assign(values.begin(), values.end());
    const auto found = std::find(list.values.begin(), list.values.end(), selected);
    list.selection = found == list.values.end() ? -1 : static_cast<int>(found - list.values.begin());
    return list;
}

// The pattern must begin with the colon, since the drive letter is put in front of it. A name
// found on two drives is returned twice.
std::vector<std::string> ListOnDrives(const qarn::platform::Volumes& volumes, bool searchAllDrives,
    const std::string& pattern, bool folders)
{
    std::vector<std::string> names;
    for (const char letter : SearchedDrives(volumes, searchAllDrives, 'c', 'z')) {
        for (const auto& entry : volumes.ListFolder(std::string(1, letter) + pattern)) {
            if (entry.isFolder == folders) {
                names.push_back(entry.name);
            }
        }
    }
    return names;
}

} // namespace

DateLists BuildDateLists(const std::vector<std::string>& dayFolders, const std::vector<std::string>& dayFiles,
    int year, int month, int day, int hour)
{
    std::set<int> years;
    std::set<int> months;
    std::set<int> days;
    for (const std::string& name : dayFolders) {
        const auto y = DigitsAt(name, 0, 4);
        const auto m = DigitsAt(name, 4, 2);
        const auto d = DigitsAt(name, 6, 2);
        // Names that do not start with a plausible date are skipped; characters after the eighth
        // are not looked at.
        if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) {
            continue;
        }
        years.insert(*y);
        // Months come from the chosen year and days from the chosen year and month. For March
        // 2024, "20240315" adds to all three lists, "20240501" adds its year and month, and
        // "20230315" just its year.
        if (*y == year) {
            months.insert(*m);
            if (*m == month) {
                days.insert(*d);
            }
        }
    }
    std::set<int> hours;
    // The file names carry no date, so the caller must pass files of the chosen day. "235959" at
    // the start gives hour 23; hours from 24 up are dropped.
    for (const std::string& name : dayFiles) {
        if (const auto h = DigitsAt(name, 0, 2); h && *h < 24) {
            hours.insert(*h);
        }
    }
    return {ListOf(years, year), ListOf(months, month), ListOf(days, day), ListOf(hours, hour)};
}

std::vector<std::string> ListDayFolders(const qarn::platform::Volumes& volumes, bool searchAllDrives,
    const std::string& prefix)
{
    return ListOnDrives(volumes, searchAllDrives, ":\\QarnTech\\Qarn\\" + prefix + "*", true);
}

std::vector<int> YearsWithRecordings(const qarn::platform::Volumes& volumes, int currentYear)
{
    std::vector<int> years;
    // For 2024 this covers 2014 to 2027. The outer loop runs over years, so the result is
    // ascending.
    for (int year = currentYear - 10; year <= currentYear + 3; ++year) {
        char pattern[48];
        std::snprintf(pattern, sizeof pattern, ":\\QarnTech\\Qarn\\%04d*", year);
        for (char letter = 'c'; letter <= 'z'; ++letter) {
            const std::string drive(1, letter);
            if (volumes.GetDriveType(drive + ":\\") == qarn::platform::DriveType::NoRootDir) {
                continue;
            }
            const auto entries = volumes.ListFolder(drive + pattern);
            if (std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return entry.isFolder; })) {
                years.push_back(year);
                // One drive is enough; going on would enter the same year again for each further
                // drive.
                break;
            }
        }
    }
    return years;
}

std::vector<std::string> ListDayFiles(const qarn::platform::Volumes& volumes, bool searchAllDrives, int year,
    int month, int day)
{
    char pattern[64];
    // 5 March 2024 gives the folder 20240305; the zero padding must match the eight digits
    // BuildDateLists reads.
    std::snprintf(pattern, sizeof pattern, ":\\QarnTech\\Qarn\\%04d%02d%02d\\*.qsf", year, month, day);
    return ListOnDrives(volumes, searchAllDrives, pattern, false);
}

} // namespace qarn::view
