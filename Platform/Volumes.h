#pragma once
// Drive letters in place of Windows volumes: a table of letter -> host
// folder, drive type and optional burner address, and the resolution of
// Windows-form paths ("C:\QarnTech\Qarn\20240105\09000003.qsf") to host
// paths. Logic keeps Windows paths; only this layer touches host paths.
//
// The table:
//  - QARN_DRIVES (env), "L=folder[,type[,burner]]" entries separated by ';'
//    ("C=/srv/qarn/C;E=/media/usb,2;F=/mnt/dvd,5,/dev/sr0"). When set it is
//    the whole configured table and mount discovery is off.
//  - else $QARN_HOME/drives.ini, section [Drives], keys C..Z in the same
//    "folder[,type[,burner]]" form; relative folders are below $QARN_HOME.
//  - C: is $QARN_HOME/C (created on first use) unless configured.
//  - unless QARN_DRIVES is set: mounted removable, optical and network file
//    systems (DiscoverMounts) take the free letters from D: on, in the order
//    of their mount points.
// Type defaults to 3 (fixed). A letter without a folder has no root (type 1).
//
// The program folder: files below its Windows name (ProgramWindowsFolder(),
// "C:\QarnTech\Bin") resolve first through the drive table (C: -> writable
// $QARN_HOME/C/QarnTech/Bin), then to the real program folder
// (ProgramFolder(), read-only). Writes always go to the writable layer; a
// file that exists only in the real program folder is copied up first, so a
// changed setting keeps its siblings. Listings of the folder merge both.

#include "Platform/DriveType.h"
#include "Platform/Mounts.h"
#include "Platform/Wildcard.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {

struct Drive {
    char letter = 0; // 'A'..'Z'
    std::filesystem::path root; // host folder
    DriveType type = DriveType::Fixed;
    std::string burner; // burner address for CD-ROM drives ("/dev/sr0"), may be empty
    bool discovered = false; // from the mount table, not configured
};

// What the table is built from. Defaults read the environment.
struct VolumeOptions {
    std::filesystem::path home; // empty: QarnHome()
    std::optional<std::string> drivesOverride; // nullopt: getenv("QARN_DRIVES")
    bool useEnvironment = true; // false: drivesOverride only as given, no getenv
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
    std::filesystem::path sysfs = "/sys";
    std::optional<bool> discover; // nullopt: on unless an override is in force
    std::optional<std::filesystem::path> currentFolder; // host; nullopt: getcwd()

    static VolumeOptions FromEnvironment() { return {}; }
};

// Windows free-space figures of a drive.
struct DiskSpace {
    uint64_t freeBytesToCaller = 0; // GetDiskFreeSpaceEx "available to the caller"
    uint64_t totalBytes = 0;
    uint64_t totalFreeBytes = 0;
    uint32_t bytesPerSector = 512; // GetDiskFreeSpace figures
    uint32_t sectorsPerCluster = 8;
    uint64_t freeClusters = 0;
    uint64_t totalClusters = 0;
};

struct FolderEntry {
    std::string name; // as on disk
    bool isFolder = false;
    uint64_t size = 0; // bytes, 0 for folders
    std::time_t modified = 0;
};

// How a path is about to be used.
enum class Access {
    Read, // first existing of the layers; the writable location when none exists
    Write, // the writable location; parent folders of the program folder's writable layer are created,
           // and a file found only in the real program folder is copied up first
};

class Volumes {
public:
    explicit Volumes(VolumeOptions options = VolumeOptions::FromEnvironment());

    // The process-wide table, built from the environment on first use.
    static Volumes& Instance();

    // Re-reads QARN_DRIVES / drives.ini and re-discovers mounts (a medium
    // arrived or left). The current folder is kept.
    void Reload();

    std::vector<Drive> Drives() const; // sorted by letter
    std::optional<Drive> GetDrive(char letter) const; // either case
    uint32_t LogicalDrives() const; // bit 0 = A:, as GetLogicalDrives

    // GetDriveType of "X:\", "X:", "X:/" or "X" (either case); empty = the
    // current folder's drive. Any other text, an unmapped letter, or a fixed
    // or network drive whose folder is missing: NoRootDir.
    DriveType GetDriveType(std::string_view rootPath) const;

    // Free space of the disk holding an existing folder or file (Windows path).
    std::optional<DiskSpace> FreeSpace(std::string_view windowsPath) const;

    // The host path of a Windows path: "X:\a\b", "X:/a//b", "\a" (current
    // drive), "a\b" (current folder); "." and ".." are folded. Each component
    // matches exactly first, else case-insensitively (first in upper-cased
    // order when several do). From the first component that does not exist,
    // the rest is kept as given, so callers can create new files. Empty when
    // the letter has no root, for UNC paths, and for empty input.
    std::optional<std::filesystem::path> ResolvePath(std::string_view windowsPath, Access access = Access::Read) const;

    // True when the Windows path names an existing file / folder.
    bool FileExists(std::string_view windowsPath) const;
    bool FolderExists(std::string_view windowsPath) const;

    // FindFirstFile-style listing of "X:\folder\pattern" with Windows
    // wildcards ('*', '?', case-insensitive; "*.*" matches every name, a
    // final ".*" also matches names that end before it ("a.*" finds "a"), a
    // pattern ending in '.' matches names without a dot) sorted by upper-cased
    // name. Never "." or ".."; helper files of AtomicFile hidden. Empty when
    // the folder does not exist.
    std::vector<FolderEntry> ListFolder(std::string_view windowsPattern) const;

    // The Windows form of a host path: the real program folder maps to
    // ProgramWindowsFolder(); otherwise the drive whose root is the longest
    // prefix. Empty when no drive holds it.
    std::optional<std::string> ToWindowsPath(const std::filesystem::path& hostPath) const;

    // The current folder in Windows form ("C:\QarnTech\Bin"): the host
    // current folder (option or getcwd at construction) mapped back, else the
    // program folder's Windows name. SetCurrentFolder takes a Windows path of
    // an existing folder (SetCurrentDirectory; "E:" or "E:\" makes a drive
    // current) and does not chdir the process.
    std::string CurrentFolder() const;
    bool SetCurrentFolder(std::string_view windowsPath);

private:
    struct Parsed;
    void Build();
    std::optional<Parsed> Parse(std::string_view windowsPath) const;
    std::optional<std::filesystem::path> ResolveParsed(const Parsed& parsed, Access access) const;

    VolumeOptions m_options;
    mutable std::mutex m_mutex;
    std::vector<Drive> m_drives;
    std::string m_currentFolder;
};

} // namespace qarn::platform
