#pragma once
// GetDriveType numbers, shared by the drive table and mount discovery.

namespace qarn::platform {

enum class DriveType : int {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

} // namespace qarn::platform
