// The file manager's day catalogue: every day folder found under any root,
// with the recordings and point-of-sale files filed under each hour, and the
// choice of the hour to load for a date and time or an hour step.

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/archive/PosFile.h"
#include "Viewer/playback/archive/RecordingHeader.h"

#include <algorithm>

namespace qarn::playback {
namespace {

// The hour under which a point-of-sale file is filed: the two digits after
// the first "_" of its name.
std::optional<int> PosFileHour(const std::string& name)
{
    // Only the digits are checked here, not the range; FileIntoDay drops hours above 23.
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) {
        return std::nullopt;
    }
    return DigitsAt(name, underscore + 1, 2);
}

bool IsLaterDate(int askedYear, int askedMonth, int askedDay, int year, int month, int day)
{
    // The last clause decides only within the same year and month: a later year has already passed
    // the first clause and an earlier one fails here. Equal dates are not later.
    return askedYear > year || (askedYear == year && askedMonth > month)
        || (askedYear >= year && askedMonth >= month && askedDay > day);
}

} // namespace

void clsFileManager::CatalogueAllRoots()
{
    ForgetPositions(m_channelCount);
    std::vector<std::string> dayNames;
    std::vector<std::string> roots;
    FindRecordingRoots(dayNames, roots, 0, 0, 0, restrictDrives, cdOnly);
    // The two lists run in parallel: roots[i] is where dayNames[i] was found. A day met under
    // several roots ends up in one record.
    for (size_t i = 0; i < dayNames.size(); ++i) {
        AddDayFolder(roots[i], dayNames[i]);
    }
    // The records are sorted by name, so the last one is the latest day.
    currentDay = days.empty() ? days.end() : std::prev(days.end());
    ForgetPositions(kMaxChannels);
}

void clsFileManager::ClearDays()
{
    days.clear();
    // The old position would otherwise refer to a destroyed record.
    currentDay = days.end();
}

void clsFileManager::AddDayFolder(const std::string& root, const std::string& dayName)
{
    const std::string folder = root + dayName + "\\";
    if (!IsDayFolderName(dayName)) {
        return;
    }
    // Looking the day up first keeps one record per name, since InsertDay itself does not refuse
    // duplicates.
    DayPosition record = FindDay(dayName);
    if (record == days.end()) {
        record = InsertDay(dayName);
    }
    for (const FolderEntry& entry : ListFolder(folder + "*.*")) {
        if (!entry.isDirectory && playback::IsUsableFile(folder + entry.name)) {
            FileIntoDay(*record, folder, entry.name);
        }
    }
}

void clsFileManager::FileIntoDay(DayRecord& record, const std::string& folder, const std::string& name) const
{
    // Files are filed under 2 * hour + form, where form 1 is the repeated or daylight form: hour
    // 14 uses 28 for form 0 and 29 for form 1. A name that yields no hour is left out.
    std::string path;
    int hourForm = 0;
    if (HasXmlMark(name)) {
        const auto h = PosFileHour(name);
        if (!h || *h > 23) {
            return;
        }
        path = folder + name;
        hourForm = 2 * *h + (IsDaylightPosFile(path) ? 1 : 0);
    } else {
        const auto recording = ParseRecordingName(name);
        if (!recording) {
            return;
        }
        path = folder + platform::text::LowerAscii(name);
        // The header is consulted only when the name does not already mark the recording as
        // repeated.
        hourForm = 2 * recording->hour + (recording->repeated || IsRepeatedByHeader(path) ? 1 : 0);
    }
    // A day folder reached through two roots that are one folder is filed once.
    std::vector<std::string>& files = record.hourFiles[hourForm];
    if (std::none_of(files.begin(), files.end(), [&path](const std::string& filed) { return IsSamePath(filed, path); })) {
        files.push_back(path);
    }
}

clsFileManager::DayPosition clsFileManager::InsertDay(const std::string& dayName)
{
    // Keeps the records in ascending name order, which is date order for names starting YYYYMMDD.
    // FindNearestDay and the stepping between days depend on it.
    auto place = days.begin();
    while (place != days.end() && place->name <= dayName) {
        ++place;
    }
    DayRecord record;
    record.name = dayName;
    return days.insert(place, std::move(record));
}

clsFileManager::DayPosition clsFileManager::FindDay(const std::string& dayName)
{
    for (auto record = days.begin(); record != days.end(); ++record) {
        if (platform::text::EqualsNoCase(record->name, dayName)) {
            return record;
        }
    }
    return days.end();
}

clsFileManager::DayPosition clsFileManager::FindDayByDate(int y, int m, int d)
{
    return FindDay(DayFolderName(y, m, d));
}

clsFileManager::DayPosition clsFileManager::FindNearestDay(std::string& dayName)
{
    if (days.empty()) {
        return days.end();
    }
    // Takes the first day not before the asked one, or the last day when all are earlier. With
    // 20240103 and 20240108 recorded, both 20240105 and 20240110 give 20240108. The caller's name
    // is replaced by the one taken.
    DayPosition taken = std::prev(days.end());
    for (auto record = days.begin(); record != days.end(); ++record) {
        if (platform::text::EqualsNoCase(record->name, dayName) || record->name > dayName) {
            taken = record;
            break;
        }
    }
    dayName = taken->name;
    return taken;
}

clsFileManager::DayPosition clsFileManager::SnapToRecordedDay(int& y, int& m, int& d)
{
    std::string name = DayFolderName(y, m, d);
    const DayPosition taken = FindNearestDay(name);
    if (taken != days.end()) {
        // The date parts are replaced by those of the day taken; with no days recorded they stay
        // as asked.
        y = DigitsAt(name, 0, 4).value_or(y);
        m = DigitsAt(name, 4, 2).value_or(m);
        d = DigitsAt(name, 6, 2).value_or(d);
    }
    return taken;
}

void clsFileManager::AdoptDayDate(const DayRecord& record)
{
    // Must follow each move of currentDay to another day, so that the date members match the
    // record being loaded.
    year = DigitsAt(record.name, 0, 4).value_or(year);
    month = DigitsAt(record.name, 4, 2).value_or(month);
    day = DigitsAt(record.name, 6, 2).value_or(day);
}

bool clsFileManager::HasFiles(int hourForm) const
{
    // Dereferences currentDay, so callers must first make sure it is not days.end().
    return hourForm >= 0 && hourForm < kHourForms && !currentDay->hourFiles[hourForm].empty();
}

void clsFileManager::TakeHour(int h, int form)
{
    hour = h;
    repeated = form;
}

bool clsFileManager::SearchHours(int from, int step, bool repeatedFirst)
{
    // Within an hour, form 1 comes before form 0 when repeatedFirst is set. Callers set it going
    // forward and clear it going back, so the two directions mirror each other. From 14 forward
    // the order is 14 form 1, 14 form 0, 15 form 1 and so on.
    const int firstForm = repeatedFirst ? 1 : 0;
    // A start of 24 or -1 ends the loop at once, which StepToAdjacentHour relies on at the edges
    // of a day. On failure the hour and form stay unchanged.
    for (int h = from; step > 0 ? h <= 23 : h >= 0; h += step) {
        for (int form : {firstForm, 1 - firstForm}) {
            if (HasFiles(2 * h + form)) {
                TakeHour(h, form);
                return true;
            }
        }
    }
    return false;
}

int clsFileManager::LoadHourForTime(const platform::LocalTime& when, int repeatedForm, int useCdOnly)
{
    cdOnly = useCdOnly;
    year = when.year;
    month = when.month;
    day = when.day;
    hour = when.hour;
    minute = when.minute;
    second = when.second;
    // Reduced to 0 or 1 because it is added to the index into hourFiles.
    repeated = repeatedForm ? 1 : 0;
    ClearChannelFiles();

    currentDay = FindDayByDate(year, month, day);
    if (currentDay == days.end()) {
        int y = year;
        int m = month;
        int d = day;
        currentDay = SnapToRecordedDay(y, m, d);
        if (currentDay == days.end()) {
            // The only failing case is a catalogue without days; by then the asked time is stored
            // and the channel files are cleared.
            return 0;
        }
        // Must be worked out before AdoptDayDate overwrites the asked date. A date after the last
        // recorded day opens that day's last hour with files; any other missing date opens the
        // first such hour of the next recorded day.
        const bool later = IsLaterDate(year, month, day, y, m, d);
        AdoptDayDate(*currentDay);
        if (later) {
            SearchHours(23, -1, false);
        } else {
            SearchHours(0, 1, true);
        }
    } else {
        const int h = std::clamp(hour, 0, 23);
        if (HasFiles(2 * h + 1)) {
            TakeHour(h, 1);
        } else if (!repeated && HasFiles(2 * h)) {
            TakeHour(h, 0);
        } else if (!SearchHours(h, 1, true)) {
            SearchHours(h, -1, false);
        }
    }
    // If no hour had files, the asked hour is kept and an empty result is published, still with
    // return value 1.
    LoadChosenHour();
    return 1;
}

int clsFileManager::StepToAdjacentHour(int direction)
{
    if (currentDay == days.end()) {
        return 0;
    }
    ArchiveUi& ui = m_ui ? *m_ui : m_silentUi;
    if (direction > 0) {
        // Going forward, form 1 of an hour is followed by form 0 of the same hour; the backward
        // branch reverses this.
        if (repeated && HasFiles(2 * hour)) {
            TakeHour(hour, 0);
        } else if (!SearchHours(hour + 1, 1, true)) {
            if (std::next(currentDay) == days.end()) {
                // At either end of the catalogue the user is told and the loaded hour stays as it
                // was.
                ui.ShowMessage(kNoFilesNextHourId, kNoFilesNextHourText);
                return 0;
            }
            ++currentDay;
            AdoptDayDate(*currentDay);
            // Moves by one day at most. If that day has no files, its hour 0 is loaded empty, or
            // 23 when going back, and the next step continues from there.
            if (!SearchHours(0, 1, true)) {
                TakeHour(0, 0);
            }
        }
    } else {
        if (!repeated && HasFiles(2 * hour + 1)) {
            TakeHour(hour, 1);
        } else if (!SearchHours(hour - 1, -1, false)) {
            if (currentDay == days.begin()) {
                ui.ShowMessage(kNoFilesPreviousHourId, kNoFilesPreviousHourText);
                return 0;
            }
            --currentDay;
            AdoptDayDate(*currentDay);
            if (!SearchHours(23, -1, false)) {
                TakeHour(23, 0);
            }
        }
    }
    LoadChosenHour();
    return 1;
}

void clsFileManager::LoadChosenHour()
{
    ClearLists();
    if (currentDay != days.end() && hour >= 0 && hour <= 23) {
        for (const std::string& path : currentDay->hourFiles[2 * hour + repeated]) {
            // The first character is the drive letter, and anything shorter than a root such as
            // "C:\" is skipped. HasFiles does not apply this drive filter.
            if (path.size() < 3 || !IsDriveAllowed(platform::text::UpperAscii(path.substr(0, 1))[0], cdOnly != 0)) {
                continue;
            }
            const auto [folder, name] = SplitFolderAndName(path);
            AddRecording(folder, name);
        }
        // Runs once all recordings of the hour have been added.
        CompleteEnds();
    }
    // Also runs when nothing was loaded, so the cleared lists are published too.
    Publish();
}

} // namespace qarn::playback
