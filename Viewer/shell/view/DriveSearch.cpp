#include "Viewer/shell/view/DriveSearch.h"

#include "Viewer/shell/view/RecordingDrives.h"

namespace qarn::view {

DriveSearch DecideDriveSearch(const DriveSearchInput& input)
{
    DriveSearch search;
    if (input.currentDirOnCdRom) {
        return search;
    }
    search.decided = true;
    search.cdSearchWrites.push_back("1");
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

} // namespace qarn::view
