/*
 * Works out what a video copy takes and where each piece goes, using free functions that keep no
 * state between calls. A span is turned into entry text and parsed back, each day of it gets a
 * role, and the role decides whether a recording is taken whole, cut or left out. Cuts get a
 * recorder-style name and a staging path, which the destination rules later map into the
 * recorder's folder layout. The name and path formats are shared: text built by one function is
 * recognised by another, so both sides must change together. Disk access is limited to Volumes
 * queries and the final staging clean-up.
 */
#include "Viewer/export/OwnCopyPlan.h"

#include "Platform/Volumes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace qarn::exporting {

namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;

constexpr int kMinutesPerDay = 24 * 60;

// The date is not validated here: 30 February 2024 would silently become 1 March. ParseEntry
// therefore checks its dates with ok() before it hands them on.
chr::sys_days DayOf(const CopyDateTime& t)
{
    return chr::sys_days{chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
                         chr::day{static_cast<unsigned>(t.day)}};
}

// Minutes may run past one day but must not be negative, because division and remainder truncate
// toward zero. For example, 23:45 plus 30 is 1455 minutes, which gives the next day and 15
// minutes, so 00:15.
CopyDateTime FromMinutes(chr::sys_days day, int minutes)
{
    day += chr::days{minutes / kMinutesPerDay};
    minutes %= kMinutesPerDay;
    const chr::year_month_day ymd{day};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), minutes / 60, minutes % 60};
}

// Minutes since the epoch, for comparing two points of a span.
int64_t MinutesOf(const CopyDateTime& t)
{
    return static_cast<int64_t>(DayOf(t).time_since_epoch().count()) * kMinutesPerDay + t.hour * 60 + t.minute;
}

bool AllDigits(const std::string& s, size_t from, size_t count)
{
    // Short names are refused here, before the iterators below could run past the end of the
    // string.
    if (s.size() < from + count)
        return false;
    // The characters are taken as unsigned because isdigit is undefined for negative values, which
    // bytes above 127 can be.
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    // The sizes are compared first because this form of std::equal reads the second string as far
    // as the first one goes.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "HHMMSSCC", an optional "d"/"D", "." and an extension: the recorder's
// form of a recording and of its index file. Returns the extension.
std::optional<std::string> RecorderNameExtension(const std::string& name)
{
    if (!AllDigits(name, 0, 8))
        return std::nullopt;
    // The dot is expected at position 8, or at 9 after a repeat mark, as in "14302507d.qsf".
    size_t dot = 8;
    if (name.size() > dot && (name[dot] == 'd' || name[dot] == 'D'))
        ++dot;
    if (name.size() <= dot + 1 || name[dot] != '.')
        return std::nullopt;
    // Everything after that first dot counts as the extension, so "14302507.qsf.bak" yields
    // "qsf.bak" and is not matched as a staged recording.
    return name.substr(dot + 1);
}

bool IsStagedRecordingOrIndex(const std::string& name)
{
    const auto ext = RecorderNameExtension(name);
    return ext && (EqualsNoCase(*ext, "qsf") || EqualsNoCase(*ext, "inx"));
}

bool IsHourFileName(const std::string& name)
{
    // Ten digits, a dot and three letters make 14, as in "2024010507.RSF"; the size test comes
    // first so that the later positions exist.
    return name.size() == 14 && AllDigits(name, 0, 10) && name[10] == '.' && EqualsNoCase(name.substr(11), "RSF");
}

bool IsRegularFile(const fs::path& p)
{
    std::error_code ec;
    // symlink_status looks at the link itself rather than its target, so a link to a file is not
    // regular. A failed query also gives false.
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

bool IsRealFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

bool RemoveIfEmptyFolder(const fs::path& p)
{
    std::error_code ec;
    // A folder that cannot be read sets ec and is kept, just like one that still holds something.
    if (!IsRealFolder(p) || !fs::is_empty(p, ec) || ec)
        return false;
    return fs::remove(p, ec) && !ec;
}

std::vector<fs::path> Entries(const fs::path& folder)
{
    // The entries are gathered before anything is deleted, since changing a folder during
    // iteration leaves it unspecified what the iterator still reports. An error ends the list
    // early instead of throwing.
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path());
    return out;
}

int RemoveRegularFiles(const std::vector<fs::path>& entries, bool (*wanted)(const std::string&))
{
    int removed = 0;
    for (const fs::path& p : entries) {
        std::error_code ec;
        // The name is tested before the disk is asked, and a file that cannot be removed is left
        // uncounted without stopping the rest.
        if (wanted(p.filename().string()) && IsRegularFile(p) && fs::remove(p, ec) && !ec)
            ++removed;
    }
    return removed;
}

int HourOf(SlotTime t)
{
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(t, hour, minute, second, ms, repeated);
    return hour;
}

} // namespace

CopySpan DefaultCopySpan(const CopyDateTime& view, int viewSecond, const CopyDateTime& now, int nowSecond)
{
    // Times are compared as decimal HHMMSS numbers, not as seconds: 10:05:40 less 10:05:00 gives
    // 40, while 10:06:10 less 10:05:00 gives 110 and is past the limit. A view later than now
    // gives a negative difference and counts as near.
    const int viewHhmmss = view.hour * 10000 + view.minute * 100 + viewSecond;
    const int nowHhmmss = now.hour * 10000 + now.minute * 100 + nowSecond;
    const bool sameDay = DayOf(view) == DayOf(now);
    int start = view.hour * 60 + view.minute;
    // A view near the present shows what is being recorded: the span then
    // ends there. The start stays a whole time of day (10:30 gives 10:00),
    // and yesterday's 23:45 is not near today's 00:45.
    if (sameDay && nowHhmmss - viewHhmmss <= 99 && (view.minute > 30 || view.hour > 0))
        start -= 30;
    const chr::sys_days day = DayOf(view);
    // The guard above keeps start at zero or more, as FromMinutes needs. A near view at 10:10
    // gives 09:40 to 10:10, and an older one at 23:45 ends at 00:15 the next day.
    return {FromMinutes(day, start), FromMinutes(day, start + 30)};
}

std::string PeriodText(const CopySpan& span)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d - %02d/%02d/%04d %02d:%02d", span.start.month,
                  span.start.day, span.start.year, span.start.hour, span.start.minute, span.end.month, span.end.day,
                  span.end.year, span.end.hour, span.end.minute);
    return text;
}

// ParseEntry reads this exact layout back, and AddPeriods finds duplicates by comparing the text,
// so any change here must be made in ParseEntry too.
std::string PeriodEntry(int camera, const CopySpan& span)
{
    char head[24];
    std::snprintf(head, sizeof head, "Camera %02d: ", camera);
    return head + PeriodText(span);
}

std::string PeriodListLine(const std::string& channelName, const CopySpan& span)
{
    return channelName + ": " + PeriodText(span);
}

std::optional<ParsedEntry> ParseEntry(const std::string& entry)
{
    ParsedEntry parsed;
    CopyDateTime& a = parsed.span.start;
    CopyDateTime& b = parsed.span.end;
    int used = 0;
    // The closing %n stores how many characters were consumed and is not counted in the result, so
    // a full match returns 11. The widths are upper limits, so "1/5/2024" is accepted as well.
    const int fields = std::sscanf(entry.c_str(), "Camera %2d: %2d/%2d/%4d %2d:%2d - %2d/%2d/%4d %2d:%2d%n",
                                   &parsed.camera, &a.month, &a.day, &a.year, &a.hour, &a.minute, &b.month, &b.day,
                                   &b.year, &b.hour, &b.minute, &used);
    // Comparing used with the length rejects trailing text: a normal entry is 46 characters long
    // and must be consumed to its end.
    if (fields != 11 || static_cast<size_t>(used) != entry.size() || parsed.camera < 0 ||
        parsed.camera >= kCopyCameras)
        return std::nullopt;
    // Impossible dates such as 02/30 and times such as 24:00 are refused. Whether the end follows
    // the start is not checked here; AddPeriods does that.
    for (const CopyDateTime* t : {&a, &b})
        if (!chr::year_month_day{chr::year{t->year}, chr::month{static_cast<unsigned>(t->month)},
                                 chr::day{static_cast<unsigned>(t->day)}}
                 .ok() ||
            t->hour > 23 || t->minute > 59)
            return std::nullopt;
    return parsed;
}

const char* AddOutcomeText(AddOutcome outcome)
{
    switch (outcome) {
    case AddOutcome::BadDuration:
        return "Please give the proper duration to take backup";
    case AddOutcome::Duplicate:
        return "Please avoid Duplication";
    case AddOutcome::NoCamera:
        return "Please select any camera.";
    case AddOutcome::Added:
        break;
    }
    return "";
}

AddOutcome AddPeriods(std::vector<std::string>& entries, std::array<int, kCopyCameras>& cameraFlags,
                      const std::vector<int>& checkedCameras, const CopySpan& span)
{
    // An end equal to the start is refused too, before any entry or flag is changed.
    if (MinutesOf(span.end) - MinutesOf(span.start) <= 0)
        return AddOutcome::BadDuration;
    bool any = false;
    for (int camera : checkedCameras) {
        // An out-of-range camera would index outside the flags. It is skipped without counting as
        // checked, so a list of only such cameras gives NoCamera.
        if (camera < 0 || camera >= kCopyCameras)
            continue;
        any = true;
        // The flag is set before the duplicate test. With camera 2 already listed and 1, 2 and 3
        // checked, camera 1 is added, the flags of 1 and 2 are set, and camera 3 is never reached.
        cameraFlags[static_cast<size_t>(camera)] = 1;
        std::string entry = PeriodEntry(camera, span);
        // Only identical text is a duplicate; overlapping spans of the same camera are accepted.
        if (std::find(entries.begin(), entries.end(), entry) != entries.end())
            return AddOutcome::Duplicate;
        entries.push_back(std::move(entry));
    }
    return any ? AddOutcome::Added : AddOutcome::NoCamera;
}

std::string NoDataText(int camera)
{
    char text[96];
    std::snprintf(text, sizeof text, "There is no data to save in the selected time frame for the Camera %d.",
                  camera + 1);
    return text;
}

// The day is expected to lie within the span: an outside day would be reported as Middle, or as
// Single when the span is one day.
DayRole RoleOfDay(int day, int firstDay, int lastDay)
{
    if (firstDay == lastDay)
        return DayRole::Single;
    if (day == firstDay)
        return DayRole::First;
    if (day == lastDay)
        return DayRole::Last;
    return DayRole::Middle;
}

FileDecision DecideRecording(DayRole role, int fileHour, SlotTime fileStart, SlotTime fileEnd, SlotTime spanStart,
                             SlotTime spanEnd)
{
    // A whole file carries its own start and end, so the result holds usable times for both kinds
    // of take.
    const FileDecision whole{FileTake::Whole, fileStart, fileEnd};
    const FileDecision none{};
    auto part = [](SlotTime from, SlotTime to) { return FileDecision{FileTake::Part, from, to}; };
    switch (role) {
    case DayRole::Middle:
        return whole;
    case DayRole::Single:
        // Take a span of 10:00 to 11:00. A file of 10:10 to 10:50 is whole, 09:50 to 10:20 gives
        // 10:00 to 10:20, 09:30 to 11:30 gives the full span, and 10:40 to 11:10 gives 10:40 to
        // 11:00.
        if (fileStart >= spanStart && fileEnd <= spanEnd)
            return whole;
        if (fileStart < spanStart && fileEnd > spanStart && fileEnd < spanEnd)
            return part(spanStart, fileEnd);
        // Files that share one edge with the span but exceed it at the other are caught here,
        // which is why the neighbouring tests can be strict. A file that merely touches the span,
        // such as 09:30 to 10:00, yields nothing.
        if (fileStart <= spanStart && fileEnd >= spanEnd)
            return part(spanStart, spanEnd);
        if (fileStart > spanStart && fileStart < spanEnd && fileEnd > spanEnd)
            return part(fileStart, spanEnd);
        return none;
    case DayRole::First:
        // Only the span's start matters on the first day, as the span runs on past midnight. An
        // hour of -1 from an unreadable name falls below the start hour and is dropped.
        if (fileHour < HourOf(spanStart))
            return none;
        if (fileStart >= spanStart)
            return whole;
        if (fileEnd > spanStart)
            return part(spanStart, fileEnd);
        return none;
    case DayRole::Last:
        // Only the span's end matters on the last day. Here -1 needs its own test, because it
        // would pass as an early hour.
        if (fileHour < 0 || fileHour > HourOf(spanEnd))
            return none;
        if (fileEnd <= spanEnd)
            return whole;
        if (fileStart < spanEnd)
            return part(fileStart, spanEnd);
        return none;
    }
    return none;
}

bool IsRepeatedHourName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // A dot in first place is refused because the mark is read from the character before it.
    if (dot == std::string::npos || dot == 0 || !EqualsNoCase(fileName.substr(dot + 1), "qsf"))
        return false;
    const char mark = fileName[dot - 1];
    return mark == 'd' || mark == 'D';
}

int HourOfName(const std::string& fileName)
{
    if (!AllDigits(fileName, 0, 2))
        return -1;
    // The value is not limited to 23, so a name starting with "99" gives 99.
    return (fileName[0] - '0') * 10 + (fileName[1] - '0');
}

std::string IndexPathOf(const std::string& recordingPath)
{
    const size_t dot = recordingPath.rfind('.');
    const size_t slash = recordingPath.rfind('\\');
    // A dot before the last backslash belongs to a folder name, so "D:\a.b\file" gets ".INX"
    // appended instead of being cut inside the folder.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return recordingPath + ".INX";
    return recordingPath.substr(0, dot + 1) + "INX";
}

std::string CutName(SlotTime newStart, const std::string& originalName)
{
    const auto ext = RecorderNameExtension(originalName);
    if (!ext || newStart == kNoSlotTime)
        return {};
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(newStart, hour, minute, second, ms, repeated);
    char text[16];
    // The check above guarantees eight digits, so offset 6 holds the two camera digits. A cut of
    // "10000007.qsf" starting at 10:05:30 becomes "10053007.qsf"; the "d" follows the new start,
    // not the old name.
    std::snprintf(text, sizeof text, "%02d%02d%02d%.2s%s", hour, minute, second, originalName.c_str() + 6,
                  repeated ? "d" : "");
    return std::string(text) + "." + *ext;
}

std::string StagingRoot(const platform::Volumes& volumes)
{
    // CopyDestination recognises staged files by the "Temp" folder directly below the drive, so
    // this name must match the one tested there.
    return volumes.GetDriveType("E:\\") == platform::DriveType::Fixed ? "E:\\Temp" : "C:\\Temp";
}

std::string StagedRecordingPath(const std::string& stagingRoot, const std::string& dayFolder,
                                const std::string& fileName)
{
    // Only the first eight characters of the day folder are kept, which gives the eight-digit
    // folder name that CleanStaging looks for.
    return stagingRoot + "\\" + dayFolder.substr(0, 8) + "\\" + fileName;
}

std::string StagedHourFilePath(const std::string& stagingRoot, int yyyymmdd, int camera)
{
    char name[24];
    std::snprintf(name, sizeof name, "\\%08d%02d.RSF", yyyymmdd, camera);
    return stagingRoot + name;
}

std::string RunDestination(const std::string& location, bool disc)
{
    if (disc)
        return location;
    std::string out = location;
    // Trailing backslashes go because CopyDestination puts one back for targets that are not
    // discs.
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

char CopyDriveOf(const std::string& location)
{
    const std::string root = RunDestination(location, false);
    // After trimming, a bare drive is exactly two characters, so "e:\" gives 'E' while "E:\Backup"
    // gives 0.
    if (root.size() != 2 || root[1] != ':' || !std::isalpha(static_cast<unsigned char>(root[0])))
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
}

std::string CopyDestination(const std::string& source, const std::string& runDestination, bool disc)
{
    const size_t slash = source.find('\\');
    std::string relative = slash == std::string::npos ? source : source.substr(slash + 1);
    // Just the four letters of "Temp" are replaced, so "C:\Temp\20240105\10053007.qsf" ends up as
    // "QarnTech\Qarn\20240105\10053007.qsf" below the destination. Hour files are told apart by
    // the upper-case "RSF" that StagedHourFilePath writes.
    if (relative.rfind("Temp\\", 0) == 0) {
        const bool hourFile = relative.find("RSF") != std::string::npos;
        relative.replace(0, 4, hourFile ? "QarnTech\\Log" : "QarnTech\\Qarn");
    }
    // A disc location gets no separator, so it must already end with whatever it needs.
    return runDestination + (disc ? "" : "\\") + relative;
}

std::vector<std::string> DayLogFiles(const platform::Volumes& volumes, const CopyDateTime& first,
                                     const CopyDateTime& last, int camera)
{
    std::vector<std::string> files;
    // Only the dates count, not the times of day, and a last day before the first gives an empty
    // list.
    for (chr::sys_days day = DayOf(first); day <= DayOf(last); day += chr::days{1}) {
        const CopyDateTime d = FromMinutes(day, 0);
        const int yyyymmdd = d.year * 10000 + d.month * 100 + d.day;
        for (char drive = 'c'; drive <= 'y'; ++drive) {
            char names[3][48];
            std::snprintf(names[0], sizeof names[0], "%c:\\QarnTech\\Log\\%08d%02d.RSF", drive, yyyymmdd, camera);
            std::snprintf(names[1], sizeof names[1], "%c:\\QarnTech\\Log\\%08d.log", drive, yyyymmdd);
            std::snprintf(names[2], sizeof names[2], "%c:\\QarnTech\\Log\\%08d.logw", drive, yyyymmdd);
            for (const char* name : names)
                if (volumes.FileExists(name) && std::find(files.begin(), files.end(), name) == files.end())
                    files.emplace_back(name);
        }
    }
    return files;
}

namespace {

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CarriesRepeatMark(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // Unlike IsRepeatedHourName, this accepts any extension, because it is applied to index files.
    return dot != std::string::npos && dot > 0 && (name[dot - 1] == 'd' || name[dot - 1] == 'D');
}

bool SameHour(const std::string& a, const std::string& b)
{
    const std::string x = FileNameOf(a), y = FileNameOf(b);
    return x.size() >= 2 && y.size() >= 2 && x.compare(0, 2, y, 0, 2) == 0;
}

} // namespace

void OrderIndexesForRebuild(std::vector<std::string>& indexPaths)
{
    for (size_t i = 1; i < indexPaths.size(); ++i) {
        // Only neighbours are compared, so files of one hour must already stand next to each
        // other.
        if (!CarriesRepeatMark(indexPaths[i]) || !SameHour(indexPaths[i], indexPaths[i - 1]))
            continue;
        if (i + 1 < indexPaths.size() && SameHour(indexPaths[i], indexPaths[i + 1]))
            continue;
        // Here "10000007.INX", "10000007d.INX", "11000007.INX" becomes the repeat, the first run,
        // then hour 11. As the next file is of another hour, the one moved back is not moved
        // again.
        std::swap(indexPaths[i], indexPaths[i - 1]);
    }
}

int64_t FreeKilobytes(const platform::Volumes& volumes, const std::string& destination)
{
    if (destination.empty())
        return 0;
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(destination[0])));
    if (drive == 'A' || drive == 'B')
        return 0;
    const auto space = volumes.FreeSpace(destination);
    // An unanswered query counts as no space at all.
    if (!space)
        return 0;
    return static_cast<int64_t>(space->freeBytesToCaller / 1024);
}

std::string AvailableText(int64_t freeKb)
{
    // The division rounds down, so 2047 KB reads as "1".
    return std::to_string(std::max<int64_t>(freeKb, 0) / 1024);
}

std::string RequiredText(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(bytes) / 1048576.0);
    return text;
}

bool EnoughSpace(const std::string& availableText, const std::string& requiredText)
{
    // strtoll stops at the first character that is not part of a whole number, whichever decimal
    // separator RequiredText printed, and text without a leading number reads as 0.
    const long long available = std::strtoll(availableText.c_str(), nullptr, 10);
    const long long required = std::strtoll(requiredText.c_str(), nullptr, 10);
    return available >= required;
}

int CleanStaging(const std::filesystem::path& stagingRoot)
{
    // A root that is itself a symbolic link, or that does not exist, ends the clean-up with
    // nothing removed.
    if (!IsRealFolder(stagingRoot))
        return 0;
    int removed = 0;
    for (const fs::path& entry : Entries(stagingRoot)) {
        const std::string name = entry.filename().string();
        if (name.size() == 8 && AllDigits(name, 0, 8) && IsRealFolder(entry)) {
            // Files go before their folder, and day folders before the root, since a folder is
            // removed only once it is empty. A file with any other name stays and keeps its folder
            // and the root in place.
            removed += RemoveRegularFiles(Entries(entry), IsStagedRecordingOrIndex);
            RemoveIfEmptyFolder(entry);
        }
    }
    removed += RemoveRegularFiles(Entries(stagingRoot), IsHourFileName);
    RemoveIfEmptyFolder(stagingRoot);
    return removed;
}

} // namespace qarn::exporting
