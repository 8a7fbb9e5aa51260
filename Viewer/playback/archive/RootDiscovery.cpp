// The file manager's search for recording roots: archive copies below the
// program's base folder first, then the recording root of every drive; and
// the calendar marks of the days that hold recordings.

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/FileManager.h"

namespace qarn::playback {
namespace {

// Keeps the two lists parallel: dayNames[i] lies below roots[i], which is how MarkRecordedDays
// joins them. Anything that adds to one list must add to the other.
void AppendDayFolders(std::vector<std::string>& dayNames, std::vector<std::string>& roots,
                      const std::string& root, int year, int month, int day)
{
    std::vector<std::string> names;
    clsFileManager::ListDayFolders(names, root, year, month, day);
    for (const std::string& name : names) {
        dayNames.push_back(name);
        roots.push_back(root);
    }
}

// The folder must end with a backslash, because the search pattern is appended directly.
std::vector<std::string> SubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder + "*.*")) {
        if (entry.isDirectory && entry.name != "." && entry.name != "..") {
            names.push_back(entry.name);
        }
    }
    return names;
}

} // namespace

// Drops the last component of the current folder, so "C:\QarnTech\Viewer" gives "C:\QarnTech" and
// the archive folders are looked for beside the current folder. A path without a backslash is
// returned whole.
std::string clsFileManager::BaseFolder() const
{
    const std::string current = CurrentFolder();
    const size_t slash = current.find_last_of('\\');
    return slash == std::string::npos ? current : current.substr(0, slash);
}

void clsFileManager::ListDrives(std::vector<std::string>& drives, int restrict, int useCdOnly) const
{
    drives.clear();
    const std::string current = platform::text::UpperAscii(CurrentFolder());
    for (char letter = kFirstDriveLetter; letter <= kLastDriveLetter; ++letter) {
        const std::string drive = std::string(1, letter) + ":";
        // With restrict set to 1 only a drive whose "X:" occurs in the current folder remains. The
        // folder was upper-cased above because the loop's letters are upper-case.
        if (restrict == 1 && current.find(drive) == std::string::npos) {
            continue;
        }
        if (useCdOnly || DriveIsCdRom(letter) || !DriveHasRoot(letter)) {
            continue;
        }
        drives.push_back(drive);
    }
}

// Appends to names without clearing it. The filters are nested: the month counts only with a year
// from 1990 on, the day only with a valid month, and a value out of range means no filter. So
// 2024, 1, 0 lists every day folder of January 2024, while 0, 1, 5 lists the day folders of all
// dates.
void clsFileManager::ListDayFolders(std::vector<std::string>& names, const std::string& root,
                                    int year, int month, int day)
{
    for (const FolderEntry& entry : ListFolder(root + "*.*")) {
        if (!entry.isDirectory || !IsDayFolderName(entry.name)) {
            continue;
        }
        if (year >= 1990) {
            if (DigitsAt(entry.name, 0, 4) != year) {
                continue;
            }
            if (month >= 1 && month <= 12) {
                if (DigitsAt(entry.name, 4, 2) != month) {
                    continue;
                }
                if (day >= 1 && day <= 31 && DigitsAt(entry.name, 6, 2) != day) {
                    continue;
                }
            }
        }
        names.push_back(entry.name);
    }
}

// Searches in stages and stops at the first archive stage that yields a day folder. The lists must
// be empty on entry: they are not cleared here, and an old entry would end the search after the
// first stage. archiveLayout ends as 1 when the days came from the archive folder, and as 0 when
// they came from the copy or the drives, or none was found.
void clsFileManager::FindRecordingRoots(std::vector<std::string>& dayNames, std::vector<std::string>& roots,
                                        int y, int m, int d, int restrict, int useCdOnly)
{
    archiveLayout = 0;
    const std::string base = BaseFolder();
    const std::string archive = Printf("%s\\norvat\\", base.c_str());
    const std::string copy = Printf("%s\\qarn\\", base.c_str());

    const std::vector<std::string> archiveFolders = SubfolderNames(archive);
    for (const std::string& name : archiveFolders) {
        if (IsRecorderFolderName(name)) {
            AppendDayFolders(dayNames, roots, Printf("%s%s\\", archive.c_str(), name.c_str()), y, m, d);
        }
    }
    // The lists may already hold days of the recorder folders, so only growth from here on shows
    // that "Data" contributed. The flag is set here but not cleared when a later search finds
    // nothing there.
    const size_t beforeData = dayNames.size();
    AppendDayFolders(dayNames, roots, Printf("%s%s\\", archive.c_str(), "Data"), y, m, d);
    if (dayNames.size() > beforeData) {
        dataFolderSeen = 1;
    }
    if (!dayNames.empty()) {
        archiveLayout = 1;
        return;
    }
    // Address-named folders are a second choice, tried only when the recorder folders and "Data"
    // gave no day. The listing made above is reused.
    for (const std::string& name : archiveFolders) {
        if (IsAddressName(name)) {
            AppendDayFolders(dayNames, roots, Printf("%s%s\\", archive.c_str(), name.c_str()), y, m, d);
        }
    }
    if (!dayNames.empty()) {
        archiveLayout = 1;
        return;
    }
    // There is no early return between the copy and the drives, so one date can be listed several
    // times with different roots.
    AppendDayFolders(dayNames, roots, copy, y, m, d);
    std::vector<std::string> drives;
    ListDrives(drives, restrict, useCdOnly);
    for (const std::string& drive : drives) {
        AppendDayFolders(dayNames, roots, RecordingRootOnDrive(drive, rootFolderName), y, m, d);
    }
}

// Only sets flags: entries of days without recordings keep their value, so the caller has to clear
// the array first. The day passed on is 0, which selects the whole month.
int clsFileManager::MarkRecordedDays(int y, int m, int dayFlags[31], int useCdOnly, int restrict)
{
    std::vector<std::string> dayNames;
    std::vector<std::string> roots;
    FindRecordingRoots(dayNames, roots, y, m, 0, restrict, useCdOnly);
    int count = 0;
    for (size_t i = 0; i < dayNames.size(); ++i) {
        const int d = DigitsAt(dayNames[i], 6, 2).value_or(0);
        const std::string pattern = Printf("%s\\%s\\*.*", roots[i].c_str(), dayNames[i].c_str());
        // Checking the range of d keeps the index d - 1 within the 31 flags, and a day folder
        // without recordings stays unmarked.
        if (d >= 1 && d <= 31 && FolderHasRecordings(pattern)) {
            dayFlags[d - 1] = 1;
            // Counts folders, not dates: the same day found below two roots adds 2 but sets one
            // flag.
            ++count;
        }
    }
    return count;
}

int clsFileManager::FolderHasRecordings(const std::string& pattern)
{
    for (const FolderEntry& entry : ListFolder(pattern)) {
        // The extension starts after the first dot, so "09000003.qsf" gives "qsf" but "a.b.qsf"
        // gives "b.qsf" and does not count.
        const size_t dot = entry.name.find('.');
        if (entry.isDirectory || dot == std::string::npos) {
            continue;   // names without an extension are no recordings; look on
        }
        const std::string extension = entry.name.substr(dot + 1);
        if (platform::text::EqualsNoCase(extension, "qsf") || platform::text::EqualsNoCase(extension, "xml")) {
            return 1;
        }
    }
    return 0;
}

} // namespace qarn::playback
