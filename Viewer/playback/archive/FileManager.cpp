// The file manager's channel lists: adding recordings, looking up the file
// that covers a time, stepping to the next or previous file, and estimating
// the ends of files that do not state them.

#include "Viewer/playback/archive/FileManager.h"

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/RecordingHeader.h"
#include "Viewer/playback/archive/SegmentEnd.h"

#include <algorithm>
#include <compare>
#include <tuple>
#include <utility>

namespace qarn::playback {
namespace {

int StartNumberOf(const std::string& path)
{
    return DigitsAt(SplitFolderAndName(path).second, 0, 6).value_or(0);
}

} // namespace

clsFileManager::clsFileManager() : currentDay(days.end())
{
    archiveLayout = 0;
    dataFolderSeen = 0;
}

clsFileManager::~clsFileManager()
{
    ClearChannelFiles();
    ClearDays();
}

void clsFileManager::SetUi(ArchiveUi* ui)
{
    m_ui = ui;
}

void clsFileManager::SetChannelCount(int count)
{
    m_channelCount = std::clamp(count, 1, kMaxChannels);
}

void clsFileManager::SetClock(platform::Clock& clock)
{
    m_clock = &clock;
}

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

int clsFileManager::IsRepeatedByHeader(const std::string& path)
{
    return dataFolderSeen && HasRepeatedHourFlag(path) ? 1 : 0;
}

// The lists hold the files of the loaded day: a time of an earlier day lies
// before all of them, one of a later day after all of them.
std::string clsFileManager::FindFileForTime(int y, int mo, int d, int h, int m, int s, int repeatedForm,
                                            int channel, uint32_t* result, int remember)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    if (channel >= 0 && channel < kMaxChannels && !channelFiles[channel].empty()) {
        FileList& files = channelFiles[channel];
        SlotTime time = 0;
        ComposeTimeMs(h, m, s, 0, repeatedForm, time);
        const auto dayOrder = std::tie(y, mo, d) <=> std::tie(year, month, day);
        auto chosen = std::find_if(files.begin(), files.end(), [time, dayOrder](const FileRecord& file) {
            return dayOrder == 0 && file.start <= time && time <= file.end;
        });
        if (chosen != files.end()) {
            code = FM_FOUND;
            path = platform::text::UpperAscii(chosen->path);
        } else {
            chosen = std::find_if(files.begin(), files.end(), [time, dayOrder](const FileRecord& file) {
                return dayOrder < 0 || (dayOrder == 0 && time < file.start);
            });
            if (chosen != files.end()) {
                code = FM_BEFORE_FILE;
                path = platform::text::UpperAscii(chosen->path);
            } else {
                chosen = std::prev(files.end());
                code = FM_AFTER_LAST;
                path = chosen->path;
            }
        }
        if (remember) {
            lastPosition[channel] = chosen;
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

std::string clsFileManager::NextFileForChannel(int channel, uint32_t* result)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    if (channel >= 0 && channel < kMaxChannels && !channelFiles[channel].empty()) {
        code = FM_AFTER_LAST;
        auto& position = lastPosition[channel];
        if (position && std::next(*position) != channelFiles[channel].end()) {
            position = std::next(*position);
            code = FM_FOUND;
            path = (*position)->path;
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

std::string clsFileManager::PreviousFileForChannel(int channel, uint32_t* result)
{
    uint32_t code = FM_NO_FILES;
    std::string path;
    if (channel >= 0 && channel < kMaxChannels && !channelFiles[channel].empty()) {
        code = FM_BEFORE_FILE;
        auto& position = lastPosition[channel];
        if (position && *position != channelFiles[channel].begin()) {
            position = std::prev(*position);
            code = FM_FOUND;
            path = (*position)->path;
        }
    }
    if (result) {
        *result = code;
    }
    return path;
}

void clsFileManager::AddFileRecord(const std::string& folder, const std::string& name)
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
    const FileList& files = channelFiles[channel];
    return std::any_of(files.begin(), files.end(), [&path](const FileRecord& file) { return IsSamePath(file.path, path); });
}

// Ascending by the HHMMSS of the names; a new file goes before an equal one.
void clsFileManager::InsertFileRecord(int channel, FileRecord record, const std::string& name)
{
    FileList& files = channelFiles[channel];
    const int number = DigitsAt(name, 0, 6).value_or(0);
    auto place = std::find_if(files.begin(), files.end(), [number](const FileRecord& file) {
        return StartNumberOf(file.path) >= number;
    });
    files.insert(place, std::move(record));
}

void clsFileManager::ClearChannelFiles()
{
    for (FileList& files : channelFiles) {
        files.clear();
    }
    ForgetPositions(kMaxChannels);
}

void clsFileManager::ForgetPositions(int channels)
{
    for (int c = 0; c < channels && c < kMaxChannels; ++c) {
        lastPosition[c].reset();
    }
}

void clsFileManager::CompleteEndTimes()
{
    const platform::LocalTime now = m_clock->Now();
    for (int c = 0; c < m_channelCount; ++c) {
        FileList& files = channelFiles[c];
        for (auto file = files.begin(); file != files.end(); ++file) {
            if (file->end != file->start) {
                continue;
            }
            const auto next = std::next(file);
            file->end = EstimatedSegmentEnd(file->start,
                                            next != files.end() ? std::optional<SlotTime>(next->start) : std::nullopt,
                                            RecordingDate{year, month, day}, now);
        }
    }
}

bool IsDriveAllowed(char letter, bool useCdOnly)
{
    if (!DriveHasRoot(letter)) {
        return false;
    }
    return useCdOnly == DriveIsCdRom(letter);
}

} // namespace qarn::playback
