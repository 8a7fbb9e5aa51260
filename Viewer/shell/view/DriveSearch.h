#pragma once

// Where the viewer looks for recordings, decided at start-up from the
// folder it runs in: beside a recorder's backup copy, from a USB disk, or
// on the computer itself. Each decision is also written to "CDSearch".

#include <string>
#include <vector>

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

} // namespace qarn::view
