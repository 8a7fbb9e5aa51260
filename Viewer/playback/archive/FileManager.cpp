// The file manager's channel lists: adding recordings, looking up the file
// that covers a time, stepping to the next or previous file, and estimating
// the ends of files that do not state them.

#include "Viewer/playback/archive/FileManager.h"

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/RecordingHeader.h"

#include <algorithm>
#include <compare>
#include <tuple>
#include <utility>

namespace qarn::playback {
namespace {

// The first six characters of the name as one number, 134502 for 13:45:02. A name without them
// counts as 0 and sorts to the front.
int StartNumberOf(const std::string& path)
{
    return DigitsAt(SplitFolderAndName(path).second, 0, 6).value_or(0);
}

} // namespace

// Starting with an empty set of lists means files is never null, so the lookups can use it before
// the first load.
clsFileManager::clsFileManager() : files(std::make_shared<const LoadedFiles>()), currentDay(days.end()) {}

clsFileManager::~clsFileManager()
{
    ClearDays();
}

void clsFileManager::SetUi(ArchiveUi* ui)
{
    m_ui = ui;
}

// The clamp keeps every loop up to m_channelCount inside the arrays of kMaxChannels entries.
void clsFileManager::SetChannelCount(int count)
{
    m_channelCount = std::clamp(count, 1, kMaxChannels);
}

void clsFileManager::SetClock(platform::Clock& clock)
{
    m_clock = &clock;
}

// Null restores the default root folder.
int clsFileManager::SetRootFolderName(const char* name)
{
    rootFolderName = name ? name : kDefaultRootFolderName;
    return 1;
}

int clsFileManager::ReadFileHeaderTimes(const std::string& path, uint32_t* start, uint32_t* end)
{
    return playback::ReadFileHeaderTimes(path, start, end) ? 1 : 0;
}

int clsFileManager::IsUsableFile(const std::string& path)
{
    return playback::IsUsableFile(path) ? 1 : 0;
}

// The header is read only after a day folder was seen in an archive's "Data" folder; until then
// the answer is 0 without touching the file.
int clsFileManager::IsRepeatedByHeader(const std::string& path) const
{
    return dataFolderSeen.load() && HasRepeatedHourFlag(path) ? 1 : 0;
}

// The caller gets a share in the lists and can go on reading them after the lock is released, even
// when a later load replaces them.
std::shared_ptr<const LoadedFiles> clsFileManager::Files() const
{
    std::lock_guard lock(filesLock);
    return files;
}

// The copy is made before the lock is taken, so readers wait only for the swap. The remembered
// places are indexes into the old lists and must be cleared under the same lock. The working lists
// stay filled, so later additions build on them.
void clsFileManager::Publish()
{
    loading.date = RecordingDate{year, month, day};
    auto loaded = std::make_shared<const LoadedFiles>(loading);
    std::lock_guard lock(filesLock);
    files = std::move(loaded);
    lastPosition.fill(std::nullopt);
}

// The lists hold the files of the loaded day: a time of an earlier day lies
// before all of them, one of a later day after all of them.
std::string clsFileManager::FindFileForTime(int y, int mo, int d, int h, int m, int s, int repeatedForm,
                                            int channel, uint32_t* result, int remember)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    std::lock_guard lock(filesLock);
    if (channel >= 0 && channel < kMaxChannels && !files->channelFiles[channel].empty()) {
        const FileList& list = files->channelFiles[channel];
        SlotTime time = 0;
        ComposeTimeMs(h, m, s, 0, repeatedForm, time);
        const RecordingDate& loaded = files->date;
        // Compares year, then month, then day, so 31 January comes before 1 February although its
        // day number is higher.
        const auto dayOrder = std::tie(y, mo, d) <=> std::tie(loaded.year, loaded.month, loaded.day);
        // Both ends of a file count as covered. Where one file ends at the moment the next starts,
        // the earlier one in the list is chosen.
        auto chosen = std::find_if(list.begin(), list.end(), [time, dayOrder](const FileRecord& file) {
            return dayOrder == 0 && file.start <= time && time <= file.end;
        });
        if (chosen != list.end()) {
            code = FM_FOUND;
            path = platform::text::UpperAscii(chosen->path);
        } else {
            // In a gap the next file is offered: with files from 10:00 to 11:00 and 12:00 to
            // 13:00, a lookup at 11:30 gives the second one with FM_BEFORE_FILE.
            chosen = std::find_if(list.begin(), list.end(), [time, dayOrder](const FileRecord& file) {
                return dayOrder < 0 || (dayOrder == 0 && time < file.start);
            });
            if (chosen != list.end()) {
                code = FM_BEFORE_FILE;
                path = platform::text::UpperAscii(chosen->path);
            } else {
                // The list is known not to be empty here, so its last element exists.
                chosen = std::prev(list.end());
                code = FM_AFTER_LAST;
                path = chosen->path;
            }
        }
        // The place is kept even when no file covers the time, so a following step starts from the
        // file offered instead.
        if (remember) {
            lastPosition[channel] = static_cast<size_t>(chosen - list.begin());
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

// Steps from the place a lookup remembered. Without one, or at the last file, it returns
// FM_AFTER_LAST with an empty path and leaves the place alone, so stepping back still works.
std::string clsFileManager::NextFileForChannel(int channel, uint32_t* result)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    std::lock_guard lock(filesLock);
    if (channel >= 0 && channel < kMaxChannels && !files->channelFiles[channel].empty()) {
        const FileList& list = files->channelFiles[channel];
        code = FM_AFTER_LAST;
        auto& position = lastPosition[channel];
        if (position && *position + 1 < list.size()) {
            position = *position + 1;
            code = FM_FOUND;
            path = list[*position].path;
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

// The mirror of NextFileForChannel: no remembered place, or the first file, gives FM_BEFORE_FILE.
std::string clsFileManager::PreviousFileForChannel(int channel, uint32_t* result)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    std::lock_guard lock(filesLock);
    if (channel >= 0 && channel < kMaxChannels && !files->channelFiles[channel].empty()) {
        const FileList& list = files->channelFiles[channel];
        code = FM_BEFORE_FILE;
        auto& position = lastPosition[channel];
        if (position && *position > 0) {
            position = *position - 1;
            code = FM_FOUND;
            path = list[*position].path;
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

// Each call copies and hands out all lists. Loads of many files use AddRecording instead and
// publish once at the end.
void clsFileManager::AddFileRecord(const std::string& folder, const std::string& name)
{
    AddRecording(folder, name);
    Publish();
}

// The times come from the file's header, the channel from characters 6 and 7 of its name. A file
// with an unreadable header, no channel digits, a channel of 32 or more, or a path already listed
// is left out.
void clsFileManager::AddRecording(const std::string& folder, const std::string& name)
{
    FileRecord record;
    record.path = folder + name;
    if (!playback::ReadFileHeaderTimes(record.path, &record.start, &record.end)) {
        return;
    }
    const auto channel = DigitsAt(name, 6, 2);
    if (!channel || *channel >= kMaxChannels || IsListed(*channel, record.path)) {
        return;
    }
    InsertFileRecord(*channel, std::move(record), name);
}

// A day folder reached through two roots that are one folder lists its files once.
bool clsFileManager::IsListed(int channel, const std::string& path) const
{
    const FileList& list = loading.channelFiles[channel];
    return std::any_of(list.begin(), list.end(), [&path](const FileRecord& file) { return IsSamePath(file.path, path); });
}

// Ascending by the HHMMSS of the names; a new file goes before an equal one.
void clsFileManager::InsertFileRecord(int channel, FileRecord record, const std::string& name)
{
    FileList& list = loading.channelFiles[channel];
    // The order follows the name, not the header's start time; CompleteEnds relies on it when it
    // takes the next entry as the following file.
    const int number = DigitsAt(name, 0, 6).value_or(0);
    auto place = std::find_if(list.begin(), list.end(), [number](const FileRecord& file) {
        return StartNumberOf(file.path) >= number;
    });
    list.insert(place, std::move(record));
}

// Only the file lists are emptied; the index paths and the log path stay as the last load set
// them.
void clsFileManager::ClearChannelFiles()
{
    ClearLists();
    Publish();
}

void clsFileManager::ClearLists()
{
    for (FileList& list : loading.channelFiles) {
        list.clear();
    }
}

// Takes filesLock itself, and the mutex is not recursive, so it must not be called with the lock
// held.
void clsFileManager::ForgetPositions(int channels)
{
    std::lock_guard lock(filesLock);
    for (int c = 0; c < channels && c < kMaxChannels; ++c) {
        lastPosition[c].reset();
    }
}

void clsFileManager::CompleteEndTimes()
{
    CompleteEnds();
    Publish();
}

// Fills in only ends that still equal their start, so known ends survive a second run. A file from
// 10:00 followed by one from 10:20 is estimated with 10:20 as the next start. The clock is read
// once so that all files are measured against the same moment.
void clsFileManager::CompleteEnds()
{
    const platform::LocalTime now = m_clock->Now();
    for (int c = 0; c < m_channelCount; ++c) {
        FileList& list = loading.channelFiles[c];
        for (size_t i = 0; i < list.size(); ++i) {
            FileRecord& file = list[i];
            if (file.end == file.start) {
                const auto next = i + 1 < list.size() ? std::optional<SlotTime>(list[i + 1].start) : std::nullopt;
                file.end = EstimatedSegmentEnd(file.start, next, RecordingDate{year, month, day}, now);
            }
        }
    }
}

// A drive without a root is refused in both modes. Otherwise the comparison accepts CD-ROM drives
// exactly when they are asked for, and the other drives when they are not.
bool IsDriveAllowed(char letter, bool useCdOnly)
{
    if (!DriveHasRoot(letter)) {
        return false;
    }
    return useCdOnly == DriveIsCdRom(letter);
}

} // namespace qarn::playback
