#pragma once
// The recorder's folder layout: where recordings, their sidecar index
// files, day index files and day logs lie, and the tests that recognise day
// folders, recorder folders and recording names.

#include <optional>
#include <string>
#include <string_view>

namespace qarn::playback {

inline constexpr const char* kDefaultRootFolderName = "QarnTech\\Qarn";

// Drive letters searched for recordings and logs, in this order.
inline constexpr char kFirstDriveLetter = 'C';
inline constexpr char kLastDriveLetter = 'X';

// "20240105": the day folder of a date.
std::string DayFolderName(int year, int month, int day);

// "C:\QarnTech\Qarn\": the recording root of a drive ("C:").
std::string RecordingRootOnDrive(const std::string& drive, const std::string& rootFolderName);

// "C:\QarnTech\log\2024010503.RSF": a channel's day index file on a drive.
std::string DayIndexPathOnDrive(const std::string& drive, int year, int month, int day, int channel);

// "E:\log\2024010503.RSF": the fallback below the base folder.
std::string DayIndexPathBelow(const std::string& baseFolder, int year, int month, int day, int channel);

// "C:\QarnTech\log\20240105.LOG": the day log on a drive.
std::string DayLogPathOnDrive(const std::string& drive, int year, int month, int day);

// "09000003.qsf" or "09000003d.qsf".
std::string RecordingFileName(int hour, int minute, int second, int channel, bool repeated);

// The sidecar index file of a recording: the same path with the extension
// "inx" ("INX" for an upper-case extension).
std::string SidecarIndexPath(const std::string& recordingPath);

struct RecordingName {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int channel = 0;
    bool repeated = false;
};

// HHMMSScc.qsf or HHMMSSccd.qsf, extension in any case; empty for any other
// name.
std::optional<RecordingName> ParseRecordingName(std::string_view name);

// YYYYMMDD (a ninth character is tolerated), year 1990-2100, month 1-12,
// day 1-31.
bool IsDayFolderName(std::string_view name);

// A hardware address written as six pairs joined by hyphens (17 characters).
bool IsRecorderFolderName(std::string_view name);

// An IPv4 address such as "192.168.0.10".
bool IsAddressName(std::string_view name);

// The folder of a path (with its last backslash) and its file name.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path);

// Whether two Windows paths name the same file as the layout builds them:
// letter case and doubled backslashes do not count (the program folder's
// "qarn" copy below C:\QarnTech is the recording root C:\QarnTech\Qarn).
bool IsSamePath(std::string_view a, std::string_view b);

// A point-of-sale file name or path: it holds ".XML" or ".xml".
bool HasXmlMark(std::string_view path);

} // namespace qarn::playback
