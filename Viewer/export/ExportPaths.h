#pragma once
// Names and places of exported files: the operator's file-name pattern, the
// date folder, the staging folder, free space and the move into place. All
// paths are in Windows form and resolve through the drive table.

#include "Viewer/export/ExportResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::exporting {

// The pattern with 'HH', 'mm', 'SS' (two digits), 'MS' (three) and 'CH'
// (camera + 1, two digits) replaced by the values as text; everything else
// of the pattern, a "%" included, stays as written.
std::string ExpandNameTemplate(const std::string& pattern, int hour, int minute, int second, int millisecond,
                               int camera);

// "<folder part of name>\<day>-<month>-<year>\<file part of name>".
std::string WithDateFolder(const std::string& name, int year, int month, int day);

// The file part of a name (from its last backslash on, the backslash kept).
std::string FilePart(const std::string& name);

// Makes every folder of the path. kNoTarget when one cannot be made.
ExportResult CreateFolderTree(const std::string& windowsFolder);

// Free bytes of the drive of a path; 0 when unknown.
uint64_t FreeBytesOf(const std::string& windowsPath);

// The drive (upper-case letter) for the staging folder: among C to X, not
// the target's drive, the fixed or removable drive with the most free
// space (the earlier on a tie). Without one, the target's own drive when it
// is fixed or removable; else none.
std::optional<char> FindStagingDrive(const std::string& target);

// The staging folder "X:\VTemp".
std::string StagingFolder(char drive);

// Whether moving the staged file into place needs a copy of it on the
// target's file system (it is on another one, or either is unknown).
bool MoveCopies(const std::string& finalPath, const std::string& stagedPath);

struct StagedFile {
    std::string finalPath, stagedPath;
};
struct MoveOutcome {
    size_t moved = 0;        // files, from the first, now in place
    ExportResult result = 0; // kNoTarget when not all of them are
};

// Moves staged files into place, each durable before it has its final name.
// On one file system a staged file takes the final name itself; across file
// systems it is copied to a temporary name in the target folder, renamed when
// whole, and the staged file removed. Made durable together:
// the copies across file systems are made first, then each file system that
// holds the files is synced once (all their data, sizes and blocks; a single
// file is synced on its own), and
// only then does each take its final name (the target folders are synced
// once at the end, for the names). The files are moved
// in order; after the first that cannot be, no later one takes its name,
// and every one not moved stays staged, its target as it was.
MoveOutcome MoveAllIntoPlace(const std::vector<StagedFile>& files);

// Size of a file; 0 when it does not exist.
uint64_t FileSizeOf(const std::string& windowsPath);

// Removes a file; a missing one is no failure.
void RemoveFile(const std::string& windowsPath);

} // namespace qarn::exporting
