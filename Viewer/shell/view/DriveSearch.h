#pragma once

// Where the viewer looks for recordings, decided at start-up from the
// folder it runs in: beside a recorder's backup copy, from a USB disk, or
// on the computer itself. Each decision is also written to "CDSearch".

#include <string>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::view {

struct DriveSearchInput {
    std::string currentDir;
    // The current directory lies on a CD-ROM drive: nothing is decided.
    bool currentDirOnCdRom = false;
    // The backup copy's folder name and the USB disk's drive letter, as the
    // drive listing found them (either may be empty).
    std::string backupFolder;
    std::string usbLetter;
};

struct DriveSearch {
    bool decided = false;
    bool searchAllDrives = false;
    bool runFromBackup = false;
    // The values written to "CDSearch", in order.
    std::vector<std::string> cdSearchWrites;
};

DriveSearch DecideDriveSearch(const DriveSearchInput& input);

// The start-up's part: unless the current directory is on a CD-ROM drive,
// takes "Viewer.ini" where the program-file lookup found it (`foundIni`,
// a Windows path), else "<program files>\Norvat\Viewer\Viewer.ini"
// (PROGRAMFILES, else "C:\Program Files"), whose folders are made; writes
// every "CDSearch" value of the decision to its [QarnViewer] section. The
// file's Windows path goes to `iniPath` (empty when none could be made).
DriveSearch RunDriveSearch(const qarn::platform::Volumes& volumes, const std::string& foundIni,
    const DriveSearchInput& input, std::string* iniPath = nullptr);

} // namespace qarn::view
