#pragma once
// The archive's view of the file system. Paths stay in Windows form
// ("C:\QarnTech\Qarn\20240105\09000003.qsf"); they are resolved through the
// platform's drive table only here, when a file is read or a folder listed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::playback {

struct FolderEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries matching a Windows wildcard pattern such as
// "C:\QarnTech\Qarn\*.*", sorted as Windows lists them; empty when the
// folder cannot be listed.
std::vector<FolderEntry> ListFolder(const std::string& pattern);

bool IsExistingFile(const std::string& path);
std::optional<uint64_t> FileSizeOf(const std::string& path);

// Up to `count` bytes from `offset`; fewer at the end of the file, empty
// optional when the file cannot be opened.
std::optional<std::string> ReadFileRange(const std::string& path, uint64_t offset, size_t count);

// The whole file, refused (empty optional) when larger than `limit`.
std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t limit);

// The host path of a Windows path, for libraries that open files themselves.
std::optional<std::string> HostPathOf(const std::string& path);

// Drive letters 'C' to 'Z'.
bool DriveHasRoot(char letter);
bool DriveIsCdRom(char letter);

// The process's current folder in Windows form (the program folder).
std::string CurrentFolder();

} // namespace qarn::playback
