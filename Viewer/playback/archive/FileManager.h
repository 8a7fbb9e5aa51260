#pragma once
// The file manager: knows where the recorder's files lie. It finds recording
// roots and day folders on the drives and in archive copies, keeps a day
// catalogue of the files filed under every hour, loads one hour or one day
// into per-channel file lists, and hands the playback sites the file that
// covers a time.

#include "Platform/Clock.h"
#include "Viewer/playback/archive/ArchiveTime.h"
#include "Viewer/playback/archive/ArchiveUi.h"
#include "Viewer/playback/archive/RecordingLayout.h"

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace qarn::playback {

inline constexpr int kMaxChannels = 32;
inline constexpr int kHourForms = 48;   // plain and repeated form of 24 hours

// One file of a channel list: a recording, or a point-of-sale file of the
// folder scan.
struct FileRecord {
    std::string path;
    uint32_t start = 0;   // SlotTime of its first moment
    uint32_t end = 0;     // SlotTime of its last moment; equal to start until known
};
using FileList = std::list<FileRecord>;

// One day folder found under any root: the paths filed under each hour,
// hourFiles[2h] the plain form and hourFiles[2h + 1] the repeated form.
struct DayRecord {
    std::string name;
    std::array<std::vector<std::string>, kHourForms> hourFiles;
};

// Results of the file lookups.
inline constexpr uint32_t FM_FOUND = 0xF0000000u;
inline constexpr uint32_t FM_AFTER_LAST = 0xF0000001u;
inline constexpr uint32_t FM_BEFORE_FILE = 0xF0000002u;
inline constexpr uint32_t FM_NO_FILES = 0xF0000003u;

class clsFileManager {
public:
    clsFileManager();
    virtual ~clsFileManager();
    clsFileManager(const clsFileManager&) = delete;
    clsFileManager& operator=(const clsFileManager&) = delete;

    // Set-up by the view: where messages and the please-wait dialog go (not
    // owned; null shows nothing), the number of channel sites (1-32) and the
    // clock whose local time the day load compares with (not owned).
    void SetUi(ArchiveUi* ui);
    void SetChannelCount(int count);
    void SetClock(platform::Clock& clock);

    // Folder layout and file lists.
    static int SetRootFolderName(const char* name);
    static int ReadFileHeaderTimes(const std::string& path, uint32_t* start, uint32_t* end);
    static int IsUsableFile(const std::string& path);
    static int IsRepeatedByHeader(const std::string& path);
    std::string FindFileForTime(int year, int month, int day, int hour, int minute, int second,
                                int repeatedForm, int channel, uint32_t* result, int remember);
    std::string NextFileForChannel(int channel, uint32_t* result);
    std::string PreviousFileForChannel(int channel, uint32_t* result);
    void AddFileRecord(const std::string& folder, const std::string& name);
    void ClearChannelFiles();
    void CompleteEndTimes();

    // Drives, roots and calendar marks.
    void FindRecordingRoots(std::vector<std::string>& dayNames, std::vector<std::string>& roots,
                            int year, int month, int day, int restrict, int useCdOnly) const;
    void ListDrives(std::vector<std::string>& drives, int restrict, int useCdOnly) const;
    static void ListDayFolders(std::vector<std::string>& names, const std::string& root,
                               int year, int month, int day);
    int MarkRecordedDays(int year, int month, int dayFlags[31], int useCdOnly, int restrict) const;
    static int FolderHasRecordings(const std::string& pattern);

    // Day catalogue and hour selection.
    void CatalogueAllRoots();
    int LoadHourForTime(const platform::LocalTime& when, int repeatedForm, int useCdOnly);
    int StepToAdjacentHour(int direction);
    void ClearDays();

    // Day loading from the day index files, or by folder scan.
    int LoadDay(int year, int month, int day, int useCdOnly);
    void ReadHourIndex(const std::string& indexPath, int channel);
    void ScanDayFolders(int year, int month, int day);

    // Read by the view and the time line after a load.
    std::array<FileList, kMaxChannels> channelFiles;
    std::array<std::string, kMaxChannels> indexPaths;
    std::string logPath;
    std::list<DayRecord> days;
    int restrictDrives = 0;
    std::string driveList;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int repeated = 0;

    // Process-wide state.
    static inline std::string rootFolderName = kDefaultRootFolderName;
    static inline int archiveLayout = 0;
    static inline int dataFolderSeen = 0;
    static inline int cdOnly = 0;

private:
    using DayPosition = std::list<DayRecord>::iterator;

    void ForgetPositions(int channels);
    void InsertFileRecord(int channel, FileRecord record, const std::string& name);
    bool IsListed(int channel, const std::string& path) const;

    void AddDayFolder(const std::string& root, const std::string& dayName);
    void FileIntoDay(DayRecord& record, const std::string& folder, const std::string& name) const;
    DayPosition InsertDay(const std::string& dayName);
    DayPosition FindDay(const std::string& dayName);
    DayPosition FindDayByDate(int y, int m, int d);
    DayPosition FindNearestDay(std::string& dayName);
    DayPosition SnapToRecordedDay(int& y, int& m, int& d);
    void AdoptDayDate(const DayRecord& record);
    bool HasFiles(int hourForm) const;
    void TakeHour(int h, int form);
    // Takes the first hour with files from `from` on, a `step` (1 or -1) at a
    // time, trying its repeated form first when `repeatedFirst`.
    bool SearchHours(int from, int step, bool repeatedFirst);
    void LoadChosenHour();

    std::string FindIndexedRecording(const std::string& indexPath, int channel, const ClockTime& time,
                                     bool repeatedForm) const;
    void AddPosRecord(const std::string& folder, const std::string& name);
    static void ListRecordingFiles(std::vector<std::string>& names, const std::string& folder);
    static void ListPosFiles(std::vector<std::string>& names, const std::string& folder);
    std::string BaseFolder() const;

    std::array<std::optional<FileList::iterator>, kMaxChannels> lastPosition;
    DayPosition currentDay;
    ArchiveUi* m_ui = nullptr;
    SilentArchiveUi m_silentUi;
    int m_channelCount = kMaxChannels;
    platform::Clock* m_clock = &platform::SystemClock();
};

// The drive letters whose recordings may be used: CD-ROM drives only, or
// every drive with a root directory that is no CD-ROM drive.
bool IsDriveAllowed(char letter, bool useCdOnly);

} // namespace qarn::playback
