/*
 * Decides at start-up whether all drives are searched and records that in the viewer's ini file.
 * DecideDriveSearch works on its input alone and lists the values to write; RunDriveSearch calls
 * it, finds or prepares the ini file and writes the list in order. The decision is returned even
 * when no file can be written.
 */
#include "Viewer/shell/view/DriveSearch.h"

#include "Viewer/shell/view/RecordingDrives.h"

#include "Platform/Profile.h"
#include "Platform/Volumes.h"

#include <cstdlib>
#include <filesystem>

namespace qarn::view {

// The last value in the list is the one that remains. A plain folder gives "1", a USB disk "1",
// "1", a backup folder "1", "0", "0", and a backup folder on the USB disk "1", "0", "1".
DriveSearch DecideDriveSearch(const DriveSearchInput& input)
{
    DriveSearch search;
    if (input.currentDirOnCdRom) {
        return search;
    }
    search.decided = true;
    search.cdSearchWrites.push_back("1");
    // The empty test is needed because find matches an empty string in every path, which would
    // make each start look like a backup.
    const bool inBackup = !input.backupFolder.empty() && input.currentDir.find(input.backupFolder) != std::string::npos;
    if (inBackup) {
        search.runFromBackup = true;
        search.cdSearchWrites.push_back("0");
    }
    // The viewer runs from the USB disk when the current directory's drive is
    // the USB drive, not when the letter merely occurs in the path.
    const bool onUsb = !input.usbLetter.empty() && IsOnDrive(input.currentDir, input.usbLetter);
    if (onUsb) {
        search.searchAllDrives = true;
        search.cdSearchWrites.push_back("1");
    }
    if (inBackup && !onUsb) {
        search.searchAllDrives = false;
        search.cdSearchWrites.push_back("0");
    }
    return search;
}

namespace {

// "<program files>\Norvat\Viewer\Viewer.ini", its folders made; empty
// when the shared folder cannot be made.
std::string MakeSharedIni(const qarn::platform::Volumes& volumes)
{
    // An unset and an empty variable are treated alike, since an empty base would give a path
    // without a drive.
    const char* programFiles = std::getenv("PROGRAMFILES");
    const std::string base = programFiles && *programFiles ? programFiles : "C:\\Program Files";
    const auto folder = volumes.ResolvePath(base + "\\Norvat\\Viewer", qarn::platform::Access::Write);
    if (!folder)
        return {};
    std::error_code ec;
    // The error code keeps this call from throwing on a file system error; whether the folder
    // exists afterwards is what counts.
    std::filesystem::create_directories(*folder, ec);
    if (!std::filesystem::is_directory(*folder))
        return {};
    return base + "\\Norvat\\Viewer\\Viewer.ini";
}

} // namespace

DriveSearch RunDriveSearch(const qarn::platform::Volumes& volumes, const std::string& foundIni,
    const DriveSearchInput& input, std::string* iniPath)
{
    const DriveSearch search = DecideDriveSearch(input);
    if (!search.decided)
        return search;
    const std::string ini = foundIni.empty() ? MakeSharedIni(volumes) : foundIni;
    // Set before the path is resolved, so the caller gets it even if nothing can be written. On a
    // CD-ROM the function has already returned and iniPath is unchanged.
    if (iniPath != nullptr)
        *iniPath = ini;
    const auto file = ini.empty() ? std::nullopt : volumes.ResolvePath(ini, qarn::platform::Access::Write);
    if (!file)
        return search;
    for (const std::string& value : search.cdSearchWrites)
        qarn::platform::WritePrivateProfileString("QarnViewer", "CDSearch", value.c_str(), *file);
    return search;
}

} // namespace qarn::view
