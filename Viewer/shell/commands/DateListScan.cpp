/*
 * Fills the dependent date lists by looking for day folders on the scanned drives. A year change
 * leads to its first month, a month to its first day, and FillDays ends both paths. The month list
 * is kept between calls, so choosing the same year again rescans only the days. The hour handler
 * uses the year, month and day already in the shared choice.
 */
#include "Viewer/shell/commands/DateListScan.h"

#include "Viewer/shell/view/RecordingDrives.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qarn::commands {

namespace {

std::string Upper(std::string text)
{
    // The unsigned char parameter matters because toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool HasDayFolder(const platform::Volumes& volumes, const std::vector<char>& drives, const char* prefix)
{
    for (const char letter : drives) {
        // The wildcard lets one test serve both lists: 202403* finds any day of that month,
        // 20240315* a single day. Plain files that match do not count.
        const auto entries = volumes.ListFolder(std::string(1, letter) + ":\\QarnTech\\Qarn\\" + prefix + "*");
        if (std::any_of(entries.begin(), entries.end(), [](const platform::FolderEntry& e) { return e.isFolder; })) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<char> ScannedDrives(const platform::Volumes& volumes, const DriveMode& mode)
{
    if (!mode.runFromBackup) {
        return view::SearchedDrives(volumes, mode.searchAllDrives, 'c', 'z');
    }
    const std::string folder = Upper(mode.currentDir);
    std::vector<char> drives;
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        if (folder.find(Upper(std::string(1, letter) + ":")) != std::string::npos) {
            drives.push_back(letter);
        }
    }
    return drives;
}

std::vector<int> MonthsWithRecordings(const platform::Volumes& volumes, const DriveMode& mode, int year)
{
    const std::vector<char> drives = ScannedDrives(volumes, mode);
    std::vector<int> months;
    for (int month = 1; month <= 12; ++month) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%04d%02d", year, month);
        if (HasDayFolder(volumes, drives, prefix)) {
            months.push_back(month);
        }
    }
    return months;
}

std::vector<int> DaysWithRecordings(const platform::Volumes& volumes, const DriveMode& mode, int year, int month)
{
    const std::vector<char> drives = ScannedDrives(volumes, mode);
    std::vector<int> days;
    for (int day = 1; day <= 31; ++day) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%04d%02d%02d", year, month, day);
        if (HasDayFolder(volumes, drives, prefix)) {
            days.push_back(day);
        }
    }
    return days;
}

void DateListCommands::OnSelChangeYear(int year)
{
    if (year != m_choice.year) {
        m_months = MonthsWithRecordings(m_volumes, m_mode, year);
        m_view.ShowMonths(m_months);
        m_choice.year = year;
    }
    // A year without recordings sets the month to -1, which makes FillDays show an empty list
    // without touching the drives.
    m_choice.month = m_months.empty() ? -1 : m_months.front();
    FillDays();
}

void DateListCommands::OnSelChangeMonth(int month)
{
    m_choice.month = month;
    FillDays();
}

void DateListCommands::FillDays()
{
    const std::vector<int> days =
        m_choice.month < 0 ? std::vector<int>{} : DaysWithRecordings(m_volumes, m_mode, m_choice.year, m_choice.month);
    m_view.ShowDays(days);
    m_choice.day = days.empty() ? -1 : days.front();
}

void DateListCommands::OnSelChangeHour(int hour)
{
    m_choice.hour = hour;
    // Playback is paused before the view is asked to jump to the start of the hour.
    m_transport.OnPause();
    m_view.GoToDateTime({{m_choice.year, m_choice.month, m_choice.day, hour, 0, 0, 0}, 0});
}

} // namespace qarn::commands
