#pragma once
// The rules of the "Copy Video" page that need no window: the default span,
// the period entries and their list lines, which recordings of a day folder
// are copied whole and which are cut (and where), the names and places of
// the copied and staged files, the space check and the clean-up of the
// staging root. Paths are in Windows form unless said otherwise.

#include "Viewer/playback/SlotTime.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::exporting {

inline constexpr int kCopyCameras = 32;

struct CopyDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;

    bool operator==(const CopyDateTime&) const = default;
};

struct CopySpan {
    CopyDateTime start;
    CopyDateTime end;

    bool operator==(const CopySpan&) const = default;
};

// The span the page opens with, from the view's date and time and the
// local date and time now (each with its second). A view of another day,
// or more than 99 (as HHMMSS) before now, starts the span there; a view
// near now starts it 30 minutes earlier within the same day (at 00:00 to
// 00:30 at the view's time). The span ends 30 minutes after its start, on
// the next day past midnight.
CopySpan DefaultCopySpan(const CopyDateTime& view, int viewSecond, const CopyDateTime& now, int nowSecond);

// "01/05/2024 10:00 - 01/05/2024 11:00" (month, day, year).
std::string PeriodText(const CopySpan& span);
// "Camera 00: " and the period text; `camera` counts from 0.
std::string PeriodEntry(int camera, const CopySpan& span);
// The list box's line of an entry: the channel name, ": ", the period text.
std::string PeriodListLine(const std::string& channelName, const CopySpan& span);

struct ParsedEntry {
    int camera = 0;
    CopySpan span;
};
// A period entry back into its camera and span; nullopt when it is not one.
std::optional<ParsedEntry> ParseEntry(const std::string& entry);

enum class AddOutcome {
    Added,
    BadDuration, // "Please give the proper duration to take backup"
    Duplicate, // "Please avoid Duplication" (entries of earlier cameras stay)
    NoCamera, // "Please select any camera."
};
const char* AddOutcomeText(AddOutcome outcome); // empty for Added

// ADD: one entry per checked camera (0-based, in order) for the span.
AddOutcome AddPeriods(std::vector<std::string>& entries, std::array<int, kCopyCameras>& cameraFlags,
                      const std::vector<int>& checkedCameras, const CopySpan& span);

// "There is no data to save in the selected time frame for the Camera %d."
// with the camera counted from 1.
std::string NoDataText(int camera);

// Where a day lies in a span of days.
enum class DayRole { Single, First, Middle, Last };
DayRole RoleOfDay(int day, int firstDay, int lastDay); // days as YYYYMMDD

enum class FileTake { None, Whole, Part };
struct FileDecision {
    FileTake take = FileTake::None;
    SlotTime from = kNoSlotTime; // the cut's span, for a part
    SlotTime to = kNoSlotTime;

    bool operator==(const FileDecision&) const = default;
};

// What a recording of a day folder gives to a span, from its hour (its
// name's first two digits), its header times and the span's start and end
// (packed times carrying the recording's repeated-hour flag).
FileDecision DecideRecording(DayRole role, int fileHour, SlotTime fileStart, SlotTime fileEnd, SlotTime spanStart,
                             SlotTime spanEnd);

// Whether a recording's name marks the repeated hour ("d" or "D" before
// ".qsf").
bool IsRepeatedHourName(const std::string& fileName);
// The name's first two digits; -1 when they are not digits.
int HourOfName(const std::string& fileName);
// The recording's index file: the path up to its last "." and "INX".
std::string IndexPathOf(const std::string& recordingPath);

// The name of a cut in the recorder's form: its new start as HHMMSS, the
// camera digits of `originalName`, "d" for the repeated hour, and the
// original's extension. Empty when the original is not named as a
// recording.
std::string CutName(SlotTime newStart, const std::string& originalName);

// "E:\Temp" when E: is a fixed drive, else "C:\Temp".
std::string StagingRoot(const platform::Volumes& volumes);
// The staged copy of a recording: root\YYYYMMDD\name.
std::string StagedRecordingPath(const std::string& stagingRoot, const std::string& dayFolder,
                                const std::string& fileName);
// The staged hour file: root\YYYYMMDDCC.RSF.
std::string StagedHourFilePath(const std::string& stagingRoot, int yyyymmdd, int camera);

// The chosen location as the run uses it: "E:\" gives "E:", a folder
// "D:\Backup\" gives "D:\Backup". A disc keeps its location.
std::string RunDestination(const std::string& location, bool disc);
// The drive whose recorder folders a copy to `location` fills: 'E' for
// "E:\" (the copy lands in E:\QarnTech\Qarn, where recordings are
// gathered), 0 for a folder or anything else.
char CopyDriveOf(const std::string& location);
// Where a source goes: recordings and day logs keep their place below the
// drive root, staged cuts land in QarnTech\Qarn\YYYYMMDD and staged hour
// files in QarnTech\Log.
std::string CopyDestination(const std::string& source, const std::string& runDestination, bool disc);

// The recorder's logs of a camera's days, for each day from `first` to
// `last` and drive c to y: the hour file "X:\QarnTech\Log\YYYYMMDDCC.RSF"
// and the day logs "YYYYMMDD.log" and ".logw", those that exist, each once.
std::vector<std::string> DayLogFiles(const platform::Volumes& volumes, const CopyDateTime& first,
                                     const CopyDateTime& last, int camera);

// The order in which the hour-file rebuild takes a day's index files: an
// index of the repeated hour ("d" or "D" before the extension) goes in
// front of the index before it when that one is of the same hour and the
// one after it is not, so the hour's first run is listed after its repeat
// only where the recorder wrote them so.
void OrderIndexesForRebuild(std::vector<std::string>& indexPaths);

// Free kilobytes at a drive or folder destination: 0 for A: and B:, for a
// destination the disk cannot tell about, and never negative.
int64_t FreeKilobytes(const platform::Volumes& volumes, const std::string& destination);
// "Available": whole MB of free kilobytes.
std::string AvailableText(int64_t freeKb);
// "Required": megabytes with two decimals.
std::string RequiredText(uint64_t bytes);
// Both labels read as whole numbers, as typed ("120.75" reads 120); the
// copy goes ahead unless available is less than required.
bool EnoughSpace(const std::string& availableText, const std::string& requiredText);

// Removes what copy runs and estimates leave under the staging root (a host
// path) and nothing else: in each day folder (eight digits) the regular
// files named as recordings or index files, then the folder when empty; the
// hour files (ten digits and "RSF") directly in the root; then the root
// when empty. Nothing is reached through a symbolic link. Returns the count
// of files removed.
int CleanStaging(const std::filesystem::path& stagingRoot);

} // namespace qarn::exporting
