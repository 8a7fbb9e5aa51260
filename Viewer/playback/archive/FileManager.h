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
#include "Viewer/playback/archive/SegmentEnd.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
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
using FileList = std::vector<FileRecord>;

// What a day or hour load found: per channel its files and day index file,
// the day's log file, and the day they belong to. Immutable once handed out,
// so that any thread may go on reading one while the next load is made.
struct LoadedFiles {
    std::array<FileList, kMaxChannels> channelFiles;
    std::array<std::string, kMaxChannels> indexPaths;
    std::string logPath;
    RecordingDate date;
};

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
    int SetRootFolderName(const char* name);
    static int ReadFileHeaderTimes(const std::string& path, uint32_t* start, uint32_t* end);
    static int IsUsableFile(const std::string& path);
    int IsRepeatedByHeader(const std::string& path) const;   // any thread

    // The lists of the latest load. Any thread may call these three and the
    // lookups below while the user-interface thread loads: a load builds new
    // lists and swaps them in whole, and a lookup answers from the lists of
    // one load. The lookups remember their place per channel (forgotten when
    // new lists come in).
    std::shared_ptr<const LoadedFiles> Files() const;
    std::string FindFileForTime(int year, int month, int day, int hour, int minute, int second,
                                int repeatedForm, int channel, uint32_t* result, int remember);
    std::string NextFileForChannel(int channel, uint32_t* result);
    std::string PreviousFileForChannel(int channel, uint32_t* result);

    void AddFileRecord(const std::string& folder, const std::string& name);
    void ClearChannelFiles();
    void CompleteEndTimes();

    // Drives, roots and calendar marks.
    void FindRecordingRoots(std::vector<std::string>& dayNames, std::vector<std::string>& roots,
                            int year, int month, int day, int restrict, int useCdOnly);
    void ListDrives(std::vector<std::string>& drives, int restrict, int useCdOnly) const;
    static void ListDayFolders(std::vector<std::string>& names, const std::string& root,
                               int year, int month, int day);
    int MarkRecordedDays(int year, int month, int dayFlags[31], int useCdOnly, int restrict);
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

    // The recording root below a drive ("QarnTech\Qarn" unless set), and what
    // the latest root search and load found and were asked.
    const std::string& RootFolderName() const { return rootFolderName; }
    int ArchiveLayout() const { return archiveLayout; }   // day folders in an archive copy
    int DataFolderSeen() const { return dataFolderSeen.load(); }
    int CdOnly() const { return cdOnly; }

    // User-interface thread: set by the view, read by it after a load.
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

private:
    using DayPosition = std::list<DayRecord>::iterator;

    // The lists being loaded become the lists handed out.
    void Publish();
    void ClearLists();
    void AddRecording(const std::string& folder, const std::string& name);
    void CompleteEnds();
    void ReadHourIndexInto(const std::string& indexPath, int channel);
    void ScanDayFoldersInto(int year, int month, int day);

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

    std::string rootFolderName = kDefaultRootFolderName;
    int archiveLayout = 0;
    std::atomic<int> dataFolderSeen = 0;   // a day folder was found in an archive's "Data" folder
    int cdOnly = 0;                        // the last load used CD-ROM drives only

    LoadedFiles loading;   // the lists being loaded, user-interface thread only

    // Guards the lists handed out and the remembered places in them.
    mutable std::mutex filesLock;
    std::shared_ptr<const LoadedFiles> files;
    std::array<std::optional<size_t>, kMaxChannels> lastPosition;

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
