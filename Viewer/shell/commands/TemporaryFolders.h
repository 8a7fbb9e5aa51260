#pragma once

// The power-off's cleaning of the temporary folders: the files of "VTemp"
// on the drives D..W and of "C:\TempDir", which then goes when it is empty.
// Only regular files are deleted: sub-folders stay, and symbolic links are
// neither followed nor removed, so nothing outside these folders is touched.

#include "Platform/Volumes.h"

#include <filesystem>

namespace qarn::commands {

// Deletes the regular files directly in the folder; the number deleted.
// A folder that is missing or is itself a symbolic link is left alone.
int DeleteFolderFiles(const std::filesystem::path& folder);

// Cleans every temporary folder the drive table resolves; the number of
// files deleted. Failures are skipped: the power-off goes on.
int CleanTemporaryFolders(const platform::Volumes& volumes);

} // namespace qarn::commands
