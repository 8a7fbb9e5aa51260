#pragma once
// Finding one channel's recordings of a day on the drives, in order of
// their start, into the recording file list.

#include "Trovix/engine/RecordingFileList.h"

#include <string>

namespace qarn::platform {
class Volumes;
}

namespace qarn::trovix {

struct DaySpan {
    bool anyMet = false; // a file of the pattern was met (also one skipped as too small)
    uint32_t firstStart = 0;
    uint32_t lastEnd = 0;
};

// `date` is the day folder (YYYYMMDD). Drives C: to Z: in turn; when none
// holds a recording, the "Qarn" folder beside the program (programPath
// without its last four characters). Files of 1,000 bytes or less and full
// paths of 40 characters or more are passed over.
// `drives` lists the drive letters searched, in order.
DaySpan FindDayRecordings(CRecordingFileList& list, const platform::Volumes& volumes, const std::string& date,
                          int channel, const std::string& programPath,
                          const std::string& drives = "CDEFGHIJKLMNOPQRSTUVWXYZ");

// The list of one recording.
DaySpan LoadRecordingFile(CRecordingFileList& list, const std::string& path);

} // namespace qarn::trovix
