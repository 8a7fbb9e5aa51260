/*
 * Builds the names of exported files, picks the drive they are staged on and moves the finished
 * files to their targets. Windows paths are turned into host paths by Volumes just before the file
 * system is used, and a path that does not resolve becomes a result value, not an exception.
 * MoveAllIntoPlace is the core: it copies where source and target are on different file systems,
 * syncs the data, and only then renames, file by file in the given order. Its helpers compare
 * device numbers to tell file systems apart.
 */
#include "Viewer/export/ExportPaths.h"

#include "Platform/AtomicFile.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::exporting {

namespace fs = std::filesystem;
using platform::Access;
using platform::DriveType;
using platform::Volumes;

namespace {

std::string Digits(int value, int width)
{
    // The width is a minimum: 7 with width 2 gives "07", while 1000 with width 3 stays "1000". An
    // int takes at most 11 characters, so 16 bytes hold it.
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement is not searched again within
    // the same call.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

char DriveOf(const std::string& path)
{
    return path.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

} // namespace

std::string ExpandNameTemplate(const std::string& pattern, int hour, int minute, int second, int millisecond,
                               int camera)
{
    std::string name = pattern;
    // The single quotes belong to the mark and vanish with it: at 9 hours "'HH'h" becomes "09h",
    // and a bare HH stays.
    ReplaceAll(name, "'HH'", Digits(hour, 2));
    ReplaceAll(name, "'mm'", Digits(minute, 2));
    ReplaceAll(name, "'SS'", Digits(second, 2));
    ReplaceAll(name, "'MS'", Digits(millisecond, 3));
    ReplaceAll(name, "'CH'", Digits(camera + 1, 2));
    return name;
}

std::string WithDateFolder(const std::string& name, int year, int month, int day)
{
    const size_t cut = name.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    const std::string date = std::to_string(day) + "-" + std::to_string(month) + "-" + std::to_string(year);
    // FilePart brings its own backslash, which separates the date from the file: "D:\Out\a.avi" on
    // 5 March 2024 gives "D:\Out\5-3-2024\a.avi". Day and month are not padded.
    return folder + date + FilePart(name);
}

std::string FilePart(const std::string& name)
{
    const size_t cut = name.find_last_of('\\');
    return cut == std::string::npos ? "\\" + name : name.substr(cut);
}

ExportResult CreateFolderTree(const std::string& windowsFolder)
{
    const std::optional<fs::path> host = Volumes::Instance().ResolvePath(windowsFolder, Access::Write);
    if (!host)
        return kNoTarget;
    std::error_code ec;
    fs::create_directories(*host, ec);
    // The check of the folder itself decides, not the error of create_directories, so a tree that
    // is already there counts as success.
    return fs::is_directory(*host, ec) ? 0 : kNoTarget;
}

uint64_t FreeBytesOf(const std::string& windowsPath)
{
    // A network path has no drive letter in front and so reports 0, the same as an unknown drive.
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        return 0;
    const std::string root = windowsPath.substr(0, 2) + "\\";
    const std::optional<platform::DiskSpace> space = Volumes::Instance().FreeSpace(root);
    return space ? space->totalFreeBytes : 0;
}

std::optional<char> FindStagingDrive(const std::string& target)
{
    const char targetDrive = DriveOf(target);
    std::optional<char> best;
    uint64_t bestFree = 0;
    for (char letter = 'C'; letter <= 'X'; ++letter) {
        if (letter == targetDrive)
            continue;
        const std::string root = std::string(1, letter) + ":\\";
        const DriveType type = Volumes::Instance().GetDriveType(root);
        if (type != DriveType::Fixed && type != DriveType::Removable)
            continue;
        const std::optional<platform::DiskSpace> space = Volumes::Instance().FreeSpace(root);
        const uint64_t free = space ? space->freeClusters * space->sectorsPerCluster * space->bytesPerSector : 0;
        // The strict comparison keeps the earlier letter on a tie. A drive of unknown space counts
        // as 0 bytes, yet it is still taken when no other has been found, because best is empty
        // then.
        if (!best || free > bestFree) {
            best = letter;
            bestFree = free;
        }
    }
    if (best)
        return best;
    const DriveType own = Volumes::Instance().GetDriveType(std::string(1, targetDrive) + ":\\");
    if (targetDrive && (own == DriveType::Fixed || own == DriveType::Removable))
        return targetDrive;
    return std::nullopt;
}

std::string StagingFolder(char drive)
{
    return std::string(1, drive) + ":\\VTemp";
}

namespace {

// Takes the target's folder rather than the target, which may not exist yet. When either stat
// fails the answer is false, and the callers treat the move as a copy.
bool OnOneFileSystem(const fs::path& file, const fs::path& folder)
{
    struct stat a{}, b{};
    return ::stat(file.c_str(), &a) == 0 && ::stat(folder.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

// Writes every file to its disk with one sync of each file system that
// holds them (one for an export, whatever its count of stills): the data,
// sizes and blocks of all of them at once rather than a journal commit per
// file. False when a sync fails or a file cannot be opened.
bool SyncFileSystems(const std::vector<fs::path>& files)
{
    if (files.size() == 1) {
        // One file (a clip): its own sync, which leaves other programs'
        // data on that file system alone.
        const int fd = ::open(files[0].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }
    std::vector<dev_t> done;
    for (const fs::path& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // Each file is opened even when its file system is already synced, so a file that cannot
        // be opened fails the whole call.
        if (fd < 0)
            return false;
        struct stat st{};
        bool ok = ::fstat(fd, &st) == 0;
        // One syncfs covers all files of a device: 50 stills on one disk cost 50 opens but a
        // single sync.
        if (ok && std::find(done.begin(), done.end(), st.st_dev) == done.end()) {
            ok = ::syncfs(fd) == 0;
            done.push_back(st.st_dev);
        }
        ::close(fd);
        if (!ok)
            return false;
    }
    return true;
}

void SyncFolders(std::vector<fs::path> folders)
{
    // unique drops only neighbouring duplicates, so the list has to be sorted first.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const fs::path& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

} // namespace

bool MoveCopies(const std::string& finalPath, const std::string& stagedPath)
{
    const std::optional<fs::path> from = Volumes::Instance().ResolvePath(stagedPath);
    const std::optional<fs::path> to = Volumes::Instance().ResolvePath(finalPath, Access::Write);
    return !from || !to || !OnOneFileSystem(*from, to->parent_path());
}

MoveOutcome MoveAllIntoPlace(const std::vector<StagedFile>& files)
{
    // What each file takes its final name from: the staged file itself on
    // the target's file system, else a whole copy under a temporary name
    // in the target folder.
    struct Step {
        fs::path from, source, to;
        bool copied = false;
    };
    // Works in three passes: prepare a step for each file, sync the data of all steps, then
    // rename. A file that cannot be prepared ends the first pass, but the steps before it still go
    // through: if the second of three files has no target, moved is 1 and the result is kNoTarget.
    std::vector<Step> steps;
    MoveOutcome outcome;
    for (const StagedFile& file : files) {
        const std::optional<fs::path> from = Volumes::Instance().ResolvePath(file.stagedPath);
        const std::optional<fs::path> to = Volumes::Instance().ResolvePath(file.finalPath, Access::Write);
        if (!from || !to) {
            outcome.result = kNoTarget;
            break;
        }
        if (OnOneFileSystem(*from, to->parent_path())) {
            steps.push_back({*from, *from, *to, false});
            continue;
        }
        // The copy sits in the target folder so that the later rename stays within one file system
        // and needs no second copy. For "a.avi" its name is ".a.avi.qarntmp"; a leftover of that
        // name is overwritten.
        const fs::path temporary = to->parent_path() / ("." + to->filename().string() + ".qarntmp");
        std::error_code ec;
        if (!fs::copy_file(*from, temporary, fs::copy_options::overwrite_existing, ec)) {
            // A failed copy may leave part of a file behind. It has no step yet, so the last pass
            // would not remove it.
            fs::remove(temporary, ec);
            outcome.result = kNoTarget;
            break;
        }
        steps.push_back({temporary, *from, *to, true});
    }
    std::vector<fs::path> data;
    data.reserve(steps.size());
    for (const Step& step : steps)
        data.push_back(step.from);
    // Nothing takes its name before its bytes are on the disk.
    const size_t durable = SyncFileSystems(data) ? data.size() : 0;
    std::vector<fs::path> folders;
    std::error_code ec;
    bool stopped = false;
    // A failed sync makes durable 0, so every step lands in the stopped branch and no file is
    // renamed. The loop still runs to its end after a failure, because the remaining temporary
    // copies have to be removed.
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!stopped && i < durable) {
            fs::rename(step.from, step.to, ec);
            stopped = bool(ec);
        } else {
            stopped = true;
        }
        if (stopped) {
            outcome.result = kNoTarget;
            // Without a copy, step.from is the staged file itself and must not be deleted here.
            if (step.copied)
                fs::remove(step.from, ec); // the staged file stays
            continue;
        }
        ++outcome.moved;
        folders.push_back(step.to.parent_path());
        // The staged original goes only after the rename worked; without a copy the rename has
        // already taken it away.
        if (step.copied)
            fs::remove(step.source, ec);
    }
    SyncFolders(std::move(folders));
    return outcome;
}

uint64_t FileSizeOf(const std::string& windowsPath)
{
    const std::optional<fs::path> host = Volumes::Instance().ResolvePath(windowsPath);
    std::error_code ec;
    const uint64_t size = host ? fs::file_size(*host, ec) : 0;
    // On an error file_size returns the largest possible value, so ec has to be checked before the
    // size is used.
    return ec ? 0 : size;
}

void RemoveFile(const std::string& windowsPath)
{
    if (const std::optional<fs::path> host = Volumes::Instance().ResolvePath(windowsPath)) {
        std::error_code ec;
        fs::remove(*host, ec);
    }
}

} // namespace qarn::exporting
