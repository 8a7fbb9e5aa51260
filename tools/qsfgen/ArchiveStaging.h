#pragma once
// An archive is written into a staging folder inside the drive folder and
// moved into place only once it is whole, so that a run that fails or is
// stopped leaves no archive that looks complete.

#include <filesystem>
#include <string>

namespace qsfgen {

// The staging folder of a drive folder; emptied before it is used.
std::filesystem::path PrepareStagingFolder(const std::filesystem::path& drive, std::string& error);

// Moves the staged "QarnTech\log" and then "QarnTech\Qarn" into the drive
// folder (files of the same name are replaced, other files are kept) and
// removes the staging folder. A recording root that is not there yet
// appears in one step, last.
bool PublishStagedArchive(const std::filesystem::path& staging, const std::filesystem::path& drive,
                          std::string& error);

void RemoveStagingFolder(const std::filesystem::path& staging);

} // namespace qsfgen
