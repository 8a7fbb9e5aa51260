/*
 * Prepares, publishes and removes the staging folder of an archive run. Publishing walks the
 * staged tree with MoveInto, which renames whole folders where the target is free and merges into
 * those that exist. Preparation comes first, and its returned path is what the other two functions
 * take.
 */
#include "tools/qsfgen/ArchiveStaging.h"

#include <vector>

namespace qsfgen {
namespace {

namespace fs = std::filesystem;

// A folder that is not at `to` yet arrives in one rename; into one that is,
// entry by entry.
bool MoveInto(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code failure;
    if (fs::is_directory(from, failure) && fs::is_directory(to, failure)) {
        // The names are collected before anything is moved, because renaming entries out of a
        // folder while iterating over it may or may not affect what the iterator returns.
        std::vector<fs::path> entries;
        for (fs::directory_iterator entry(from, failure), end; !failure && entry != end; entry.increment(failure)) {
            entries.push_back(entry->path());
        }
        for (const fs::path& entry : entries) {
            if (!MoveInto(entry, to / entry.filename(), error)) {
                return false;
            }
        }
        // Still set if listing the folder broke off: the entries found so far have been moved, but
        // the merge counts as failed.
        if (!failure) {
            return true;
        }
    } else {
        // The rename overwrites this call's error code, and fails by itself if the parent folder
        // is still missing.
        fs::create_directories(to.parent_path(), failure);
        fs::rename(from, to, failure);
        if (!failure) {
            return true;
        }
    }
    error = "cannot move " + from.string() + " to " + to.string() + ": " + failure.message();
    return false;
}

} // namespace

fs::path PrepareStagingFolder(const fs::path& drive, std::string& error)
{
    // Lying inside the drive folder, it is normally on the same volume, which a rename needs.
    const fs::path staging = drive / ".qsfgen-staging";
    std::error_code failure;
    // Clears what a stopped run left behind; a folder that does not exist is no error here.
    fs::remove_all(staging, failure);
    if (!failure) {
        fs::create_directories(staging, failure);
    }
    if (failure) {
        error = "cannot prepare " + staging.string() + ": " + failure.message();
        // The empty path is the sign of failure that GenerateArchive tests for.
        return {};
    }
    return staging;
}

bool PublishStagedArchive(const fs::path& staging, const fs::path& drive, std::string& error)
{
    for (const char* folder : {"log", "Qarn"}) {
        if (!MoveInto(staging / "QarnTech" / folder, drive / "QarnTech" / folder, error)) {
            return false;
        }
    }
    RemoveStagingFolder(staging);
    return true;
}

void RemoveStagingFolder(const fs::path& staging)
{
    // A failed clean-up does not change the result of the run; the next PrepareStagingFolder tries
    // again.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
}

} // namespace qsfgen
