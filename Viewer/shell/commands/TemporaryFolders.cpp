/*
 * Deletes loose files from a fixed set of folders, each resolved through the drive table first.
 * Errors go into local error codes and are never reported, so one bad folder or file does not stop
 * the rest.
 */
#include "Viewer/shell/commands/TemporaryFolders.h"

#include <string>
#include <system_error>

namespace qarn::commands {

namespace fs = std::filesystem;

namespace {

bool IsRealFolder(const fs::path& folder)
{
    // symlink_status looks at the link itself, and a missing path or an error gives another type
    // than directory.
    std::error_code ec;
    return fs::symlink_status(folder, ec).type() == fs::file_type::directory;
}

} // namespace

int DeleteFolderFiles(const fs::path& folder)
{
    if (!IsRealFolder(folder)) {
        return 0;
    }
    int deleted = 0;
    std::error_code ec;
    // A failed open or increment ends the loop; files already deleted stay counted.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() != fs::file_type::regular) {
            continue;
        }
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++deleted;
        }
    }
    return deleted;
}

int CleanTemporaryFolders(const platform::Volumes& volumes)
{
    int deleted = 0;
    for (char letter = 'D'; letter <= 'W'; ++letter) {
        const std::string folder = std::string(1, letter) + ":\\VTemp";
        if (const auto path = volumes.ResolvePath(folder)) {
            deleted += DeleteFolderFiles(*path);
        }
    }
    if (const auto tempDir = volumes.ResolvePath("C:\\TempDir")) {
        deleted += DeleteFolderFiles(*tempDir);
        // Checked again because fs::remove would also delete a link or a plain file of this name.
        if (IsRealFolder(*tempDir)) {
            std::error_code ec;
            fs::remove(*tempDir, ec); // only an empty folder goes
        }
    }
    return deleted;
}

} // namespace qarn::commands
