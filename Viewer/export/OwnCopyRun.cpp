/*
 * Turns copy entries, each a camera and a time span, into the list of files an own-format copy
 * takes. CollectCameraSpan walks days and drives and hands each day folder to ScanDayFolder, which
 * takes a recording whole or in part. AddDayLogs then adds the logs of the days, and
 * RebuildDayFiles swaps hour files for staged ones matching the gathered recordings.
 * PrepareOwnCopy runs these steps in that order for a real copy, while EstimateOwnCopy only
 * measures and skips the rebuild. The steps share the staging root: a recording below it is taken
 * to be a cut.
 */
#include "Viewer/export/OwnCopyRun.h"

#include "Platform/Volumes.h"
#include "Viewer/export/CatalogueMerge.h"
#include "Viewer/export/OwnFormatCopy.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/archive/RecordingHeader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace qarn::exporting {

namespace {

namespace chr = std::chrono;
namespace fs = std::filesystem;

// Gives the date as a serial day, so that a span can be stepped and subtracted across month and
// year ends: two steps of one day from 28 February 2024 reach 1 March.
chr::sys_days DayOf(const CopyDateTime& t)
{
    return chr::sys_days{chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
                         chr::day{static_cast<unsigned>(t.day)}};
}

// Packs the date into decimal digits: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305.
// These numbers sort like the dates and also name the day folders.
int YyyymmddOf(chr::sys_days day)
{
    const chr::year_month_day ymd{day};
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// Seconds and milliseconds are zero, so an edge of the span falls on the start of its minute.
SlotTime Packed(int hour, int minute, bool repeated)
{
    SlotTime t = 0;
    ComposeTimeMs(hour, minute, 0, 0, repeated ? 1 : 0, t);
    return t;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Contains(const std::string& path, const char* what)
{
    return path.find(what) != std::string::npos;
}

bool EndsWithNoCase(const std::string& path, const std::string& suffix)
{
    return path.size() >= suffix.size() && Upper(path.substr(path.size() - suffix.size())) == Upper(suffix);
}

bool StartsWithNoCase(const std::string& path, const std::string& prefix)
{
    // A path shorter than the prefix yields a shorter substring, which cannot compare equal, so no
    // length check is needed.
    return Upper(path.substr(0, prefix.size())) == Upper(prefix);
}

// The path with its name as the disk spells it ("…\09300800.inx" for
// "…\09300800.INX"), so the copy keeps the recorder's names; nullopt when
// there is no such file.
std::optional<std::string> AsOnDisk(const platform::Volumes& volumes, const std::string& path)
{
    // The full file path serves as the listing pattern, so the first entry that is not a folder is
    // the file itself, with its name in the disk's own case.
    for (const platform::FolderEntry& entry : volumes.ListFolder(path))
        if (!entry.isFolder)
            return FolderOf(path) + "\\" + entry.name;
    return std::nullopt;
}

void AddOnce(std::vector<std::string>& files, const std::string& file)
{
    if (std::find(files.begin(), files.end(), file) == files.end())
        files.push_back(file);
}

// One day folder's recordings of the camera (ScanDayFolder).
void ScanDayFolder(const OwnCopySetup& setup, const std::string& dayFolder, int camera, DayRole role,
                   const CopySpan& span, bool estimate, GatheredSpan& out)
{
    char pattern[32];
    // Six characters of any kind, then the camera in two digits: camera 0 matches 09300800.qsf.
    std::snprintf(pattern, sizeof pattern, "\\??????%02d*.qsf", camera);
    std::vector<platform::FolderEntry> found = setup.volumes->ListFolder(dayFolder + pattern);
    // Sorting by name makes the order of the gathered files independent of the order in which the
    // drive lists them.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const std::string dayName = FileNameOf(dayFolder);
    for (const platform::FolderEntry& entry : found) {
        if (entry.isFolder)
            continue;
        const std::string path = dayFolder + "\\" + entry.name;
        const bool repeated = IsRepeatedHourName(entry.name);
        SlotTime fileStart = 0, fileEnd = 0;
        if (!playback::ReadFileHeaderTimes(path, &fileStart, &fileEnd))
            continue;
        const int hour = role == DayRole::Middle ? -1 : HourOfName(entry.name);
        // Both edges of the span carry the repeated flag of this file's own name. A recording from
        // the repeated run of an hour is therefore compared with edges in that same run, not with
        // the ordinary one.
        const FileDecision decision =
            DecideRecording(role, hour, fileStart, fileEnd, Packed(span.start.hour, span.start.minute, repeated),
                            Packed(span.end.hour, span.end.minute, repeated));
        if (decision.take == FileTake::Whole) {
            out.files.push_back(path);
            if (const auto index = AsOnDisk(*setup.volumes, IndexPathOf(path)))
                out.files.push_back(*index);
        } else if (decision.take == FileTake::Part) {
            if (estimate) {
                // An estimate adds the length of the cut and writes nothing. The distance is
                // signed, and a negative one cast to unsigned would become an enormous size, so it
                // is held at zero first.
                out.extraBytes += static_cast<uint64_t>(std::max<int64_t>(0, GetByteSpan(path, decision.from, decision.to)));
                continue;
            }
            // The password is asked for only when a cut is about to be written; whole files are
            // taken without it. A refusal ends this folder, but what was gathered before stays in
            // the list and the caller goes on with its next folder.
            if (setup.mayCut && !setup.mayCut(path)) {
                out.wrongPassword = true;
                return;
            }
            const std::string staged = StagedRecordingPath(setup.stagingRoot, dayName, entry.name);
            if (WritePartialCopy(path, staged, decision.from, decision.to) != 0)
                return;
            // The cut and its index enter the list as a pair. RebuildDayFiles starts from the
            // index path and derives the recording from it, so a cut listed without its index
            // would be left out of the rebuilt hour file.
            out.files.push_back(staged);
            out.files.push_back(QsfSidecarPath(staged));
        }
    }
}

uint64_t SizeOf(const platform::Volumes& volumes, const std::string& path)
{
    // A path that cannot be resolved and a file whose size cannot be read both count as 0. The
    // error has to be tested because file_size returns the largest possible value on failure.
    const auto host = volumes.ResolvePath(path);
    std::error_code error;
    const uint64_t size = host ? fs::file_size(*host, error) : 0;
    return error ? 0 : size;
}

bool IsCopyDrive(const OwnCopySetup& setup, char drive)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    return setup.copyDrives.find(upper) != std::string::npos;
}

void AddDayLogs(const OwnCopySetup& setup, const ParsedEntry& entry, std::vector<std::string>& files)
{
    // The first character of a log's path is taken as its drive letter, so logs on a copy drive
    // are left out just as recordings there are. A log not found on disk keeps the path it was
    // given.
    for (const std::string& log : DayLogFiles(*setup.volumes, entry.span.start, entry.span.end, entry.camera))
        if (!IsCopyDrive(setup, log.front()))
            AddOnce(files, AsOnDisk(*setup.volumes, log).value_or(log));
}

// The set-up for entry `index` of `count`: its gathering moves the progress
// over that entry's share.
OwnCopySetup EntrySetup(const OwnCopySetup& setup, size_t index, size_t count)
{
    OwnCopySetup entry = setup;
    // The callback holds `setup` by reference, so the returned set-up must not outlive the one
    // passed in. Entry 1 of 4 at 50 percent reports (1 * 100 + 50) / 4 = 37 percent overall.
    if (setup.progress)
        entry.progress = [&setup, index, count](int percent) {
            setup.progress(static_cast<int>((static_cast<long>(index) * 100 + percent) / static_cast<long>(count)));
        };
    return entry;
}

void CleanStagingRoot(const OwnCopySetup& setup)
{
    if (const auto host = setup.volumes->ResolvePath(setup.stagingRoot))
        CleanStaging(*host);
}

} // namespace

// Days form the outer loop and drives the inner one, so the list runs by day and then by drive
// letter. The last day is included.
GatheredSpan CollectCameraSpan(const OwnCopySetup& setup, int camera, const CopySpan& span, bool estimate)
{
    GatheredSpan out;
    const int firstDay = YyyymmddOf(DayOf(span.start));
    const int lastDay = YyyymmddOf(DayOf(span.end));
    constexpr int kDrives = 'X' - 'C' + 1;
    // A step is one drive on one day. A span of two days has 2 * 22 = 44 steps, and after 11 of
    // them the progress stands at 25.
    const long steps = std::max<long>(1, ((DayOf(span.end) - DayOf(span.start)).count() + 1) * kDrives);
    long step = 0;
    for (chr::sys_days day = DayOf(span.start); day <= DayOf(span.end); day += chr::days{1}) {
        const int yyyymmdd = YyyymmddOf(day);
        const DayRole role = RoleOfDay(yyyymmdd, firstDay, lastDay);
        for (char drive = 'C'; drive <= 'X'; ++drive) {
            if (setup.progress && step > 0)
                setup.progress(static_cast<int>(step * 100 / steps));
            // Counted before the checks below, so drives that are skipped still move the progress
            // on.
            ++step;
            if ((setup.onlyDrive && drive != setup.onlyDrive) || IsCopyDrive(setup, drive))
                continue;
            const std::string root = std::string(1, drive) + ":\\";
            const platform::DriveType type = setup.volumes->GetDriveType(root);
            if (type != platform::DriveType::Fixed && type != platform::DriveType::Removable)
                continue;
            char folder[40];
            std::snprintf(folder, sizeof folder, "%c:\\QarnTech\\Qarn\\%08d", drive, yyyymmdd);
            if (!setup.volumes->FolderExists(folder))
                continue;
            ScanDayFolder(setup, folder, camera, role, span, estimate, out);
        }
    }
    if (setup.progress)
        setup.progress(100);
    return out;
}

// Works in two passes. The first takes the hour files out of the entry's list and notes the index
// files; the second merges each hour file with the matching recordings into a staged file and puts
// that in the list instead. The list must already hold the day logs, since the hour files come in
// with them.
bool RebuildDayFiles(const OwnCopySetup& setup, std::vector<std::string>& entryFiles, const CopySpan& span)
{
    (void)span; // each recording's records are cut to its own header times
    std::vector<std::string> hourFiles, indexes;
    for (auto it = entryFiles.begin(); it != entryFiles.end();) {
        if (EndsWithNoCase(*it, ".RSF")) {
            hourFiles.push_back(*it);
            // Erasing gives back the next position, so the loop must not advance again here or it
            // would step over a file.
            it = entryFiles.erase(it);
            continue;
        }
        if (EndsWithNoCase(*it, ".INX"))
            indexes.push_back(*it);
        ++it;
    }
    OrderIndexesForRebuild(indexes);
    bool ok = true;
    std::vector<std::string> done;
    for (const std::string& hourFile : hourFiles) {
        const std::string name = FileNameOf(hourFile);
        // The first ten characters are read below as day and camera, so a shorter name is dropped.
        // Names are compared in upper case, and the first drive to bring a name wins.
        if (name.size() < 10 || std::find(done.begin(), done.end(), Upper(name)) != done.end())
            continue; // the same day and camera on another drive: taken once
        done.push_back(Upper(name));
        const std::string day = name.substr(0, 8), cameraDigits = name.substr(8, 2);
        const std::string staged = setup.stagingRoot + "\\" + name;
        for (std::string& index : indexes) {
            const std::string indexName = FileNameOf(index);
            // An hour file named 2024030500.RSF has day 20240305 and camera 00. It takes an index
            // whose path contains that day and whose own name has 00 as its seventh and eighth
            // characters, such as 09300800.inx.
            if (!Contains(index, day.c_str()) || indexName.size() < 8 || indexName.substr(6, 2) != cameraDigits)
                continue;
            const std::string recording = index.substr(0, index.size() - 3) + "qsf";
            if (!setup.volumes->FileExists(recording) || SizeOf(*setup.volumes, recording) == 0)
                continue;
            // Only cuts below the staging root may be renamed further down. Any other recording is
            // a source and keeps its name.
            const bool cut = StartsWithNoCase(recording, setup.stagingRoot + "\\");
            const std::optional<int> opening = MergeCatalogue(hourFile, staged, recording, cut);
            if (!opening) {
                // A merge without an opening time counts as a failure only if no staged hour file
                // exists at this point. Once false, the result stays false, while the remaining
                // recordings are still tried.
                ok = ok && setup.volumes->FileExists(staged);
                continue;
            }
            if (!cut)
                continue;
            const std::string recordingName = FileNameOf(recording);
            const SlotTime newStart = [&] {
                SlotTime t = 0;
                // The opening time is a decimal hhmmss number: 93015 splits into 9, 30 and 15.
                ComposeTimeMs(*opening / 10000, *opening / 100 % 100, *opening % 100, 0,
                              IsRepeatedHourName(recordingName) ? 1 : 0, t);
                return t;
            }();
            const std::string newRecording = FolderOf(recording) + "\\" + CutName(newStart, recordingName);
            // No new name, or one differing only in case, means there is nothing to rename.
            if (CutName(newStart, recordingName).empty() || Upper(newRecording) == Upper(recording))
                continue;
            const std::string newIndex = QsfSidecarPath(newRecording);
            const auto fromRec = setup.volumes->ResolvePath(recording);
            const auto fromIdx = setup.volumes->ResolvePath(index);
            const auto toRec = setup.volumes->ResolvePath(newRecording, platform::Access::Write);
            const auto toIdx = setup.volumes->ResolvePath(newIndex, platform::Access::Write);
            std::error_code e1, e2;
            // All four paths are resolved before the first rename, so a path that fails to resolve
            // leaves the recording and its index as they were.
            if (!fromRec || !fromIdx || !toRec || !toIdx)
                continue;
            fs::rename(*fromRec, *toRec, e1);
            if (!e1)
                fs::rename(*fromIdx, *toIdx, e2);
            if (e1 || e2) {
                ok = false;
                continue;
            }
            // The entry's list must follow the rename, because its paths become the copy's
            // sources. The comparison uses the old index path, so `index` may change only after
            // this loop.
            for (std::string& file : entryFiles) {
                if (file == recording)
                    file = newRecording;
                else if (file == index)
                    file = newIndex;
            }
            // Written back by reference, so that a later hour file finds the index under its new
            // name.
            index = newIndex;
        }
        // The original hour file has already left the list. If no recording produced a staged one,
        // the entry goes on without an hour file.
        if (setup.volumes->FileExists(staged))
            AddOnce(entryFiles, staged);
    }
    return ok;
}

// The flags in hasData stay in step with `entries`: an entry that cannot be parsed gets a false of
// its own instead of being left out.
OwnCopyEstimate EstimateOwnCopy(const OwnCopySetup& setup, const std::vector<std::string>& entries)
{
    OwnCopyEstimate estimate;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto parsed = ParseEntry(entries[i]);
        if (!parsed) {
            estimate.hasData.push_back(false);
            continue;
        }
        GatheredSpan gathered =
            CollectCameraSpan(EntrySetup(setup, i, entries.size()), parsed->camera, parsed->span, true);
        estimate.wrongPassword = estimate.wrongPassword || gathered.wrongPassword;
        const bool hasData = gathered.HasData();
        estimate.hasData.push_back(hasData);
        // Decided before the logs are added, so an entry that has logs but no recordings counts as
        // empty and adds no bytes.
        if (!hasData)
            continue;
        AddDayLogs(setup, *parsed, gathered.files);
        // Hour files count at the full size of their source, since no rebuild is done here.
        for (const std::string& file : gathered.files)
            estimate.bytes += SizeOf(*setup.volumes, file);
        estimate.bytes += gathered.extraBytes;
    }
    // This clears the staging root, so an estimate must not run while prepared files still wait
    // there to be copied.
    CleanStagingRoot(setup);
    return estimate;
}

// Neither a refused password nor a failed rebuild stops the loop; both are carried over all
// entries. The caller has to look at wrongPassword and ok before it uses the lists.
PreparedOwnCopy PrepareOwnCopy(const OwnCopySetup& setup, const std::vector<std::string>& entries,
                               const std::string& runDestination, bool disc)
{
    PreparedOwnCopy prepared;
    OwnCopySetup run = setup;
    // The set-up is copied so that the destination's drive can join copyDrives for this run alone.
    // A disc adds no drive.
    if (const char drive = disc ? 0 : CopyDriveOf(runDestination); drive && !IsCopyDrive(run, drive))
        run.copyDrives += drive;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto parsed = ParseEntry(entries[i]);
        if (!parsed)
            continue;
        GatheredSpan gathered = CollectCameraSpan(EntrySetup(run, i, entries.size()), parsed->camera, parsed->span, false);
        prepared.wrongPassword = prepared.wrongPassword || gathered.wrongPassword;
        AddDayLogs(run, *parsed, gathered.files);
        // The rebuild stands left of && so that it runs for every entry. The other way round, one
        // failure would skip the rebuild of all later entries.
        prepared.ok = RebuildDayFiles(run, gathered.files, parsed->span) && prepared.ok;
        for (const std::string& file : gathered.files) {
            // Source and destination are appended together, so the same position in both lists is
            // one file.
            prepared.sources.push_back(file);
            prepared.destinations.push_back(CopyDestination(file, runDestination, disc));
        }
    }
    return prepared;
}

} // namespace qarn::exporting
