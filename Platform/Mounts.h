#pragma once
// Mount discovery: the mounted file systems that can stand for drive letters
// (removable, USB, optical and network), read from a mountinfo file and
// classified with sysfs.

#include "Platform/DriveType.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qarn::platform {

// One line of a mountinfo file with what sysfs says about its device.
struct MountEntry {
    std::string mountPoint; // unescaped (\040 -> ' ')
    std::string root; // root of the mount within its file system
    std::string fsType; // "vfat", "nfs4", "fuse.sshfs", ...
    std::string source; // "/dev/sdb1", "server:/export", ...
    unsigned major = 0;
    unsigned minor = 0;
    bool removable = false; // sysfs "removable" of the disk is 1
    bool usb = false; // the device's sysfs path passes through a USB bus
    bool optical = false; // sr* device (or SCSI CD-ROM major 11)
    bool network = false; // nfs, nfs4, cifs, smb3, smbfs, sshfs, 9p, ...

    // Remote, CdRom, Removable (the removable flag), else Fixed. A USB disk
    // that does not call itself removable is Fixed, as the system reports
    // it; the drive listing asks a fixed drive for its bus.
    DriveType Type() const;
};

// Reads a mountinfo file (normally /proc/self/mountinfo) and classifies each
// mount with the sysfs tree at `sysfs` (normally /sys: dev/block/MAJ:MIN).
// Every mount is returned, in file order; pseudo file systems included.
std::vector<MountEntry> ReadMountInfo(
    const std::filesystem::path& mountInfo = "/proc/self/mountinfo", const std::filesystem::path& sysfs = "/sys");

// The mounts that become drive letters: removable, USB, optical and network
// mounts, one per device (the mount of the device's root preferred), sorted
// by mount point.
std::vector<MountEntry> DiscoverMounts(
    const std::filesystem::path& mountInfo = "/proc/self/mountinfo", const std::filesystem::path& sysfs = "/sys");

} // namespace qarn::platform
