/*
 * Collects a channel's recordings into the list and reports the time they span. Paths from all
 * searched folders are gathered and sorted by start before the first is added; a single given file
 * takes the same route without the search. Both ways clear the list first, so its old entries go
 * even when nothing is found.
 */
#include "Trovix/engine/DayRecordings.h"

#include "Platform/Volumes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qarn::trovix {

namespace {

constexpr uint64_t kSmallestRecording = 1000;
// On a drive, the folders with an eight-digit day take 26 characters, which leaves at most 13 for
// the file name.
constexpr size_t kLongestPath = 40;

struct Found {
    std::vector<std::string> paths;
    bool met = false;
};

// Lists "<folder>\??????NN*.qsf" and keeps the files of the channel.
void Search(const platform::Volumes& volumes, const std::string& folder, int channel, Found& found)
{
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "??????%02d*.qsf", channel % 100);
    for (const platform::FolderEntry& e : volumes.ListFolder(folder + "\\" + pattern)) {
        if (e.isFolder)
            continue;
        found.met = true;
        const std::string path = folder + "\\" + e.name;
        if (e.size <= kSmallestRecording || path.size() >= kLongestPath)
            continue;
        // The pattern holds the channel modulo 100, so channel 103 also meets files numbered 03.
        // They are dropped here, but `met` is already set.
        if (std::atoi(e.name.substr(6, 2).c_str()) == channel)
            found.paths.push_back(path);
    }
}

DaySpan Fill(CRecordingFileList& list, std::vector<std::string> paths, bool met)
{
    // A "D" file sorts before the plain file of the same start.
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return ParseFileStartTime(a) < ParseFileStartTime(b);
    });
    bool allAdded = true;
    for (const std::string& path : paths) {
        // The first refused file ends the loading. Entries already in the list still set the span,
        // but anyMet becomes false.
        if (!list.AddFile(path)) {
            allAdded = false;
            break;
        }
    }
    DaySpan span{met && allAdded, 0, 0};
    if (!list.Entries().empty()) {
        span.firstStart = list.Entries().front().start;
        span.lastEnd = list.Entries().back().end;
    }
    return span;
}

} // namespace

DaySpan FindDayRecordings(CRecordingFileList& list, const platform::Volumes& volumes, const std::string& date,
                          int channel, const std::string& programPath, const std::string& drives)
{
    list.Clear();
    Found found;
    for (char drive : drives)
        Search(volumes, std::string(1, drive) + ":\\QarnTech\\Qarn\\" + date, channel, found);
    // Tests the kept paths, not `met`, so a day with only passed-over files on the drives still
    // leads to this second search.
    if (found.paths.empty() && programPath.size() > 4) {
        std::string base = programPath.substr(0, programPath.size() - 4);
        if (!base.empty() && base.front() == '"')
            base.erase(0, 1);
        Search(volumes, base + "\\Qarn\\" + date, channel, found);
    }
    return Fill(list, found.paths, found.met);
}

DaySpan LoadRecordingFile(CRecordingFileList& list, const std::string& path)
{
    list.Clear();
    return Fill(list, {path}, true);
}

} // namespace qarn::trovix
