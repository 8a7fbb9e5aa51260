// The file manager's day load: each channel's day index file turned into
// recording segments, the day's log file, and the folder scan that stands in
// when no index file exists (archive copies), which also gives point-of-sale
// files channel slots of their own.

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/archive/HourIndex.h"
#include "Viewer/playback/archive/PosFile.h"
#include "Viewer/playback/archive/RecordingHeader.h"
#include "Viewer/playback/archive/SegmentEnd.h"

#include <algorithm>

namespace qarn::playback {
namespace {

// The same series: both names have a "_" with a "." after it, and the texts
// between the last "_" and the last "." are equal.
bool IsSamePosSeries(const std::string& headPath, const std::string& name)
{
    // A name without a series matches nothing, so two names that both lack one are not taken as
    // equal through their empty optionals.
    const auto headSeries = PosSeriesOf(SplitFolderAndName(headPath).second);
    const auto series = PosSeriesOf(name);
    return headSeries && series && *headSeries == *series;
}

long SortNumberOfPath(const std::string& path)
{
    return PosSortNumberOf(SplitFolderAndName(path).second);
}

} // namespace

// The result is 1 only when a day index file was found; a day filled by the folder scan still
// returns 0. SnapToRecordedDay takes the date members by reference, so from there on every path is
// built from year, month and day, not from the parameters.
int clsFileManager::LoadDay(int y, int m, int d, int useCdOnly)
{
    cdOnly = useCdOnly;
    year = y;
    month = m;
    day = d;
    // Only the working copy is emptied here. Other threads keep reading the previous day's lists
    // until Publish at the end swaps in the new ones.
    ClearLists();
    for (std::string& path : loading.indexPaths) {
        path.clear();
    }
    loading.logPath.clear();
    if (FindDayByDate(year, month, day) == days.end()) {
        SnapToRecordedDay(year, month, day);
    }

    ArchiveUi& ui = m_ui ? *m_ui : m_silentUi;
    ui.ShowProgress();
    std::vector<std::string> drives;
    ListDrives(drives, restrictDrives, cdOnly);
    bool found = false;
    for (int c = 0; c < m_channelCount; ++c) {
        if (!archiveLayout) {
            // The first drive in the list that holds the channel's index wins, so a channel is
            // never read from two drives. In an archive layout this search is skipped and only the
            // progress moves on.
            for (const std::string& drive : drives) {
                const std::string path = DayIndexPathOnDrive(drive, year, month, day, c);
                if (IsExistingFile(path)) {
                    loading.indexPaths[c] = path;
                    found = true;
                    ReadHourIndexInto(path, c);
                    break;
                }
            }
        }
        ui.SetProgress((c + 1) * 100 / m_channelCount);
    }
    ui.HideProgress();

    if (!archiveLayout) {
        // The base folder is tried only when no drive gave an index for any channel. One index
        // found on a drive is enough to leave the other channels without this second search.
        if (!found) {
            const std::string base = BaseFolder();
            for (int c = 0; c < m_channelCount; ++c) {
                const std::string path = DayIndexPathBelow(base, year, month, day, c);
                if (IsExistingFile(path)) {
                    loading.indexPaths[c] = path;
                    found = true;
                    ReadHourIndexInto(path, c);
                }
            }
        }
        for (const std::string& drive : drives) {
            const std::string path = DayLogPathOnDrive(drive, year, month, day);
            if (IsExistingFile(path)) {
                loading.logPath = path;
                break;
            }
        }
    }
    // An index file that exists but yields no segments still counts as found, so the scan does not
    // run for it.
    if (!found) {
        ScanDayFoldersInto(year, month, day);
    }
    Publish();
    return found ? 1 : 0;
}

// The index must belong to the day now in year, month and day, because the recordings are looked
// up in that day's folder. Segments are added to those already loaded for the channel; nothing is
// cleared first.
void clsFileManager::ReadHourIndex(const std::string& indexPath, int channel)
{
    ReadHourIndexInto(indexPath, channel);
    Publish();
}

// Walks the records in file order with at most one open segment: a start record opens it, and an
// end record or the next start closes it. Event records carry neither flag and pass through
// without effect. An index that cannot be read leaves the channel's list as it was.
void clsFileManager::ReadHourIndexInto(const std::string& indexPath, int channel)
{
    if (archiveLayout || channel < 0 || channel >= kMaxChannels) {
        return;
    }
    const auto bytes = ReadWholeFile(indexPath, kLargestHourIndexFile);
    if (!bytes) {
        return;
    }
    FileList& files = loading.channelFiles[channel];
    FileRecord pending;
    bool isPending = false;
    // The repeated-hour flag comes with start records only, so the latest one is kept and applied
    // to the end record too. Otherwise start and end of one file would be composed in different
    // forms of the hour.
    bool latestRepeated = false;
    auto appendPending = [&files, &pending, &isPending]() {
        files.push_back(std::move(pending));
        isPending = false;
    };

    for (const HourIndexRecord& record : ParseHourIndex(*bytes)) {
        const auto time = SplitHhmmss(record.time);
        if (!time) {
            continue;   // no time of day: the record cannot be placed
        }
        if (record.flagsA & kIndexFileStart) {
            latestRepeated = (record.flagsA & kIndexRepeatedHour) != 0;
            SlotTime start = 0;
            ComposeTimeMs(time->hour, time->minute, time->second, 0, latestRepeated, start);
            // An open segment has its end equal to its start. If a new start arrives first, the
            // old file had no end record and its end is estimated with the new start as the limit
            // known. This must happen before pending is overwritten.
            if (isPending && pending.end == pending.start) {
                pending.end = EstimatedSegmentEnd(pending.start, start, RecordingDate{year, month, day}, m_clock->Now());
                appendPending();
            }
            // Without a usable recording the path is empty and the segment is not opened, so the
            // end record that follows is ignored.
            pending = FileRecord{FindIndexedRecording(indexPath, channel, *time, latestRepeated), start, start};
            isPending = !pending.path.empty();
        }
        if (record.flagsA & kIndexFileEnd) {
            SlotTime end = 0;
            ComposeTimeMs(time->hour, time->minute, time->second, 0, latestRepeated, end);
            // An end at the very time of the start drops the segment. A record that carries both
            // flags, 0x41, therefore opens a segment and discards it at once.
            if (isPending && pending.start != end) {
                pending.end = end;
                appendPending();
            }
            isPending = false;
        }
    }
    // The last file may still be open when the records run out. No later start exists, so the
    // estimate gets only the day and the current time.
    if (isPending) {
        pending.end = EstimatedSegmentEnd(pending.start, std::nullopt, RecordingDate{year, month, day}, m_clock->Now());
        appendPending();
    }
}

// Tries the allowed drives in letter order and returns the first usable file, or an empty path.
// The copy beside the index is considered only at a drive that lacks the file: with C and D
// allowed and nothing on C, a usable copy beside the index is returned before D is looked at.
std::string clsFileManager::FindIndexedRecording(const std::string& indexPath, int channel,
                                                 const ClockTime& time, bool repeatedForm) const
{
    const std::string dayPart = Printf("\\%s\\%04d%02d%02d\\", rootFolderName.c_str(), year, month, day);
    const std::string name = RecordingFileName(time.hour, time.minute, time.second, channel, repeatedForm);
    const std::string lowerIndexPath = platform::text::LowerAscii(indexPath);
    const size_t cut = lowerIndexPath.find("\\qarntech");
    const std::string besideIndex = (cut == std::string::npos ? std::string() : lowerIndexPath.substr(0, cut))
        + dayPart + name;
    const std::string allowedDrives = platform::text::UpperAscii(driveList);

    for (char letter = kFirstDriveLetter; letter <= kLastDriveLetter; ++letter) {
        const std::string drive = std::string(1, letter) + ":";
        // In restricted mode the drive list alone decides and cdOnly plays no part. The list must
        // name drives with their colon, in either case: "c:;d:" allows C and D.
        const bool allowed = restrictDrives == 1 ? allowedDrives.find(drive) != std::string::npos
                                                 : IsDriveAllowed(letter, cdOnly != 0);
        if (!allowed) {
            continue;
        }
        const std::string candidate = drive + dayPart + name;
        if (IsExistingFile(candidate)) {
            if (playback::IsUsableFile(candidate)) {
                return candidate;
            }
        } else if (IsExistingFile(besideIndex) && playback::IsUsableFile(besideIndex)) {
            return besideIndex;
        }
    }
    return std::string();
}

// The scan adds to the lists already loaded and does not clear them; files already listed under
// the same path are left out.
void clsFileManager::ScanDayFolders(int y, int m, int d)
{
    ScanDayFoldersInto(y, m, d);
    Publish();
}

void clsFileManager::ScanDayFoldersInto(int y, int m, int d)
{
    // The remembered places go before the new lists are ready, so stepping finds no place on these
    // channels until a lookup sets one again.
    ForgetPositions(m_channelCount);
    std::vector<std::string> dayNames;
    std::vector<std::string> roots;
    FindRecordingRoots(dayNames, roots, y, m, d, restrictDrives, cdOnly);

    std::vector<std::pair<std::string, std::vector<std::string>>> folders;
    // dayNames and roots run in parallel: entry i of one belongs to entry i of the other.
    for (size_t i = 0; i < dayNames.size(); ++i) {
        const std::string folder = Printf("%s\\%s\\", roots[i].c_str(), dayNames[i].c_str());
        std::vector<std::string> names;
        ListRecordingFiles(names, folder);
        ListPosFiles(names, folder);
        folders.emplace_back(folder, std::move(names));
    }
    for (const auto& [folder, names] : folders) {
        for (const std::string& name : names) {
            AddRecording(folder, name);
        }
    }
    // Point-of-sale files take empty lists, so this pass must wait until the recordings of all
    // folders are in. In a single pass a file of the first folder could occupy a channel whose
    // recordings lie in the second.
    for (const auto& [folder, names] : folders) {
        for (const std::string& name : names) {
            if (HasXmlMark(name)) {
                AddPosRecord(folder, name);
            }
        }
    }
}

// The eight leading digits are HHMMSS and a two-digit channel, as AddRecording reads them:
// "13450207" starts at 13:45:02 on channel 7.
void clsFileManager::ListRecordingFiles(std::vector<std::string>& names, const std::string& folder)
{
    for (const FolderEntry& entry : ListFolder(folder + "*.qsf")) {
        if (!entry.isDirectory && DigitsAt(entry.name, 0, 8) && playback::IsUsableFile(folder + entry.name)) {
            names.push_back(entry.name);
        }
    }
}

void clsFileManager::ListPosFiles(std::vector<std::string>& names, const std::string& folder)
{
    for (const FolderEntry& entry : ListFolder(folder + "*.xml")) {
        if (!entry.isDirectory && playback::IsUsableFile(folder + entry.name)) {
            names.push_back(entry.name);
        }
    }
}

void clsFileManager::AddPosRecord(const std::string& folder, const std::string& name)
{
    FileRecord record;
    record.path = folder + name;
    // ReadPosTimes treats a start of 0 as not yet set, so it has to be given a fresh record.
    if (!ReadPosTimes(record.path, &record.start, &record.end)) {
        return;
    }
    // A file of one transaction has no later time: it ends where it starts.
    record.end = std::max(record.end, record.start);

    auto& lists = loading.channelFiles;
    // Takes the first list that is empty or begins with a file of the same series. Lists do not
    // empty during a scan, so a series' own list comes before the first empty one and the series
    // stays together.
    const auto slot = std::find_if(lists.begin(), lists.end(), [&name](const FileList& files) {
        return files.empty() || IsSamePosSeries(files.front().path, name);
    });
    // With all lists taken by other files, this one is left out.
    if (slot == lists.end()) {
        return;
    }
    FileList& files = *slot;
    if (IsListed(static_cast<int>(slot - lists.begin()), record.path)) {
        return;
    }
    const long number = PosSortNumberOf(name);
    // Keeps the list ascending by the number in the name, with a new file before an equal one:
    // 120000 goes between 110000 and 130000.
    const auto place = std::find_if(files.begin(), files.end(), [number](const FileRecord& file) {
        return SortNumberOfPath(file.path) >= number;
    });
    files.insert(place, std::move(record));
}

} // namespace qarn::playback
