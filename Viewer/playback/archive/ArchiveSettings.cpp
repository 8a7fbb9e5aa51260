/*
 * Reads the archive's settings from the key store and finds out whether the recorder runs.
 * InitialCdSearchFlag passes the stored probe text to IsRecorderRunning, which tests a lock file
 * or scans the process table. Only when no recorder is found does it compare the program's folder
 * with the CD-ROM drives' roots.
 */
#include "Viewer/playback/archive/ArchiveSettings.h"

#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"

#include <filesystem>
#include <fstream>

namespace qarn::playback {
namespace {

// Compares whole path components, so /media/cdrom is not below /media/cd, which a plain prefix
// test would claim. A folder equal to the root counts as below it. Symbolic links are not
// resolved.
bool IsBelow(const std::filesystem::path& folder, const std::filesystem::path& root)
{
    const std::filesystem::path relative = folder.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

bool IsOnCdRomDrive(const std::filesystem::path& hostFolder)
{
    for (const platform::Drive& drive : platform::Volumes::Instance().Drives()) {
        if (drive.type == platform::DriveType::CdRom && !drive.root.empty() && IsBelow(hostFolder, drive.root)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsProcessRunning(const std::string& name, const std::filesystem::path& processTable)
{
    if (name.empty()) {
        return false;
    }
    std::error_code error;
    // Uses the error-code forms, so an unreadable table ends the scan with false instead of an
    // exception.
    for (std::filesystem::directory_iterator entry(processTable, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string pid = entry->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // If the process has ended meanwhile, both opens fail and the scan moves on.
        std::ifstream comm(entry->path() / "comm");
        std::string command;
        if (std::getline(comm, command) && command == name) {
            return true;
        }
        // comm holds at most 15 characters: the program's own name is the
        // base name of the command line's first word.
        std::ifstream commandLine(entry->path() / "cmdline", std::ios::binary);
        std::string program;
        // The words of cmdline end in zero bytes, hence the delimiter.
        if (std::getline(commandLine, program, '\0')) {
            const size_t slash = program.find_last_of('/');
            if ((slash == std::string::npos ? program : program.substr(slash + 1)) == name) {
                return true;
            }
        }
    }
    return false;
}

std::string LogFileKey()
{
    const platform::KeyStore factory(platform::Hive::LocalMachine);
    const auto key = factory.GetString(kFactoryDefaultKey, kLogFileKeyName);
    // An empty stored key counts as missing.
    return key && !key->empty() ? *key : std::string(kDefaultLogFileKey);
}

bool IsRecorderRunning(const std::string& probe)
{
    if (probe.empty()) {
        return false;
    }
    if (probe.front() == '/') {
        std::error_code error;
        return std::filesystem::exists(probe, error);
    }
    return IsProcessRunning(probe, "/proc");
}

int InitialCdSearchFlag()
{
    const platform::KeyStore user(platform::Hive::CurrentUser);
    const std::string probe = user.GetString(kViewerSettingsKey, kRecorderProbeName).value_or("");
    if (IsRecorderRunning(probe)) {
        return 0;
    }
    return IsOnCdRomDrive(platform::ProgramFolder()) ? 1 : 0;
}

} // namespace qarn::playback
