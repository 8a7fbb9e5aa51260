#pragma once
// The own-format copy without its page: gathering a camera's recordings of a
// span over the drives (whole files, cuts at the span's edges written into
// the staging root), the day logs and hour files of its days, the rebuild of
// the hour files for the copied span, and the lists of sources and
// destinations the copy worker is handed. Paths are in Windows form.

#include "Viewer/export/OwnCopyPlan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::exporting {

struct OwnCopySetup {
    const platform::Volumes* volumes = nullptr;
    std::string stagingRoot; // StagingRoot(volumes)
    char onlyDrive = 0;      // gather from this drive only (upper case); 0: every drive
    // Drives that hold copies made from this archive (upper case): their
    // recorder folders are copies, never sources.
    std::string copyDrives;
    // Asked before a recording is cut (its password); false refuses it.
    std::function<bool(const std::string& recordingPath)> mayCut;
    // How far the gathering has come, 0 to 100, after each drive of each
    // day (over all entries of an estimate or a run).
    std::function<void(int percent)> progress;
};

struct GatheredSpan {
    std::vector<std::string> files; // recordings, index files, staged cuts and their index files
    uint64_t extraBytes = 0;        // an estimate's bytes of the cuts it did not write
    bool wrongPassword = false;     // a cut was refused
    bool HasData() const { return !files.empty() || extraBytes > 0; }
};

// A camera's recordings of a span (camera counted from 0): for each day and
// each fixed or removable drive C to X, its day folder's recordings as
// DecideRecording says. An estimate measures the cuts; a run writes them to
// the staging root with their index files.
GatheredSpan CollectCameraSpan(const OwnCopySetup& setup, int camera, const CopySpan& span, bool estimate);

// The hour-file rebuild of one entry: every hour file ("RSF") of the entry
// files is replaced by its staged copy holding only the records of the
// entry's recordings; cuts are renamed after their new start (recording and
// index file, in the recorder's form) and the entry files follow. False
// when a staged hour file could not be written.
bool RebuildDayFiles(const OwnCopySetup& setup, std::vector<std::string>& entryFiles, const CopySpan& span);

struct OwnCopyEstimate {
    uint64_t bytes = 0;
    std::vector<bool> hasData; // per entry
    bool wrongPassword = false;
};
// The "Required" size of the entries ("Camera 00: …"): the sizes of every
// file the copy takes plus the measured cuts. Nothing is left staged.
OwnCopyEstimate EstimateOwnCopy(const OwnCopySetup& setup, const std::vector<std::string>& entries);

struct PreparedOwnCopy {
    std::vector<std::string> sources;
    std::vector<std::string> destinations; // one per source
    bool wrongPassword = false;
    bool ok = true; // false when a staged file could not be written
};
// Gathers every entry, writes its cuts and rebuilt hour files into the
// staging root and maps each file below `runDestination` (RunDestination).
// A copy to a drive's root never gathers from that drive.
PreparedOwnCopy PrepareOwnCopy(const OwnCopySetup& setup, const std::vector<std::string>& entries,
                               const std::string& runDestination, bool disc);

} // namespace qarn::exporting
