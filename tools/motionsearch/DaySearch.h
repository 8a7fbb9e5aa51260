#pragma once
// One channel's day searched for motion in an area, headless: the engine
// with the real analytics server, run from the day's first picture to its
// last. Shared by motionsearch and its benchmark.

#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/RecordingFileList.h"
#include "Trovix/engine/SearchArea.h"

#include <optional>
#include <string>
#include <vector>

namespace motionsearch {

struct DaySearchRequest {
    char drive = 0;
    std::string date; // YYYYMMDD
    int channel = -1;
    qarn::trovix::AreaRect area;
    int sensitivity = 100;
    bool quick = false;
    std::optional<std::string> password;
    bool listOnly = false; // the day's files, no search
    // With the pauses the program makes between pictures (the engine on the
    // real clock); the tool leaves them out.
    bool paced = false;
};

enum class DaySearchOutcome { Done, NoRecording, Refused };

struct DaySearchResult {
    DaySearchOutcome outcome = DaySearchOutcome::Done;
    std::vector<qarn::trovix::RecordingFileEntry> files; // in order
    std::vector<qarn::trovix::ResultRow> rows;
};

// Messages go to stderr.
DaySearchResult SearchDay(const DaySearchRequest& request);

} // namespace motionsearch
