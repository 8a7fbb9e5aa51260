#pragma once
// Names and places of exported files: the operator's file-name pattern, the
// date folder, the staging folder, free space and the move into place. All
// paths are in Windows form and resolve through the drive table.

#include "Viewer/export/ExportResult.h"

#include <cstdint>
#include <optional>
#include <string>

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

// Moves the staged file to `finalPath`, durable before it has that name. On
// one file system the staged file takes the final name itself; across file
// systems it is copied to a temporary name in the target folder, renamed
// when whole, and the staged file removed. 0, or kNoTarget when it fails:
// the target keeps whatever it had and the staged file stays.
ExportResult MoveIntoPlace(const std::string& finalPath, const std::string& stagedPath);

// Size of a file; 0 when it does not exist.
uint64_t FileSizeOf(const std::string& windowsPath);

// Removes a file; a missing one is no failure.
void RemoveFile(const std::string& windowsPath);

} // namespace qarn::exporting
