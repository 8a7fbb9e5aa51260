/*
 * Answers the archive's file questions by handing Windows paths to the platform's drive table.
 * Functions that open or measure a file first resolve it to a host path and accept regular files
 * only; a path that does not resolve gives an empty optional. ReadWholeFile is built from
 * FileSizeOf and ReadFileRange.
 */
#include "Viewer/playback/archive/ArchiveDisk.h"

#include "Platform/Volumes.h"

#include <fstream>

namespace qarn::playback {
namespace {

platform::Volumes& Drives()
{
    return platform::Volumes::Instance();
}

std::string DriveRoot(char letter)
{
    return std::string(1, letter) + ":\\";
}

} // namespace

std::vector<FolderEntry> ListFolder(const std::string& pattern)
{
    std::vector<FolderEntry> entries;
    for (const platform::FolderEntry& entry : Drives().ListFolder(pattern)) {
        entries.push_back({entry.name, entry.isFolder});
    }
    return entries;
}

bool IsExistingFile(const std::string& path)
{
    return Drives().FileExists(path);
}

std::optional<uint64_t> FileSizeOf(const std::string& path)
{
    const auto host = Drives().ResolvePath(path);
    std::error_code error;
    if (!host || !std::filesystem::is_regular_file(*host, error)) {
        return std::nullopt;
    }
    const uint64_t size = std::filesystem::file_size(*host, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::string> ReadFileRange(const std::string& path, uint64_t offset, size_t count)
{
    const auto host = Drives().ResolvePath(path);
    std::error_code error;
    if (!host || !std::filesystem::is_regular_file(*host, error)) {
        return std::nullopt;
    }
    std::ifstream file(*host, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The full count is allocated before reading, so callers should keep it bounded. From a
    // 10-byte file, offset 8 and count 16 return 2 bytes.
    std::string bytes(count, '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file) {
        // A failed seek gives an empty string, not an empty optional, because the file itself did
        // open.
        return std::string();
    }
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t limit)
{
    // The size is checked before anything is read, so a file over the limit costs no memory.
    const auto size = FileSizeOf(path);
    if (!size || *size > limit) {
        return std::nullopt;
    }
    auto bytes = ReadFileRange(path, 0, static_cast<size_t>(*size));
    // A file that shrank since it was measured is refused rather than returned short.
    if (!bytes || bytes->size() != *size) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> HostPathOf(const std::string& path)
{
    const auto host = Drives().ResolvePath(path);
    if (!host) {
        return std::nullopt;
    }
    return host->string();
}

bool DriveHasRoot(char letter)
{
    return Drives().GetDriveType(DriveRoot(letter)) != platform::DriveType::NoRootDir;
}

bool DriveIsCdRom(char letter)
{
    return Drives().GetDriveType(DriveRoot(letter)) == platform::DriveType::CdRom;
}

std::string CurrentFolder()
{
    return Drives().CurrentFolder();
}

} // namespace qarn::playback
