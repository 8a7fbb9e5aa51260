#pragma once
// Whole-file writes that never leave a torn file, and the file lock under
// which the settings files (KeyStore, Profile) are read, changed and written.
//
// Lock file: ".<name>.qarnlock" beside the target (flock, exclusive), so
// every process that writes the target excludes the others, whatever their
// runtime folder. Temporary file: ".<name>.qarntmp.XXXXXX" in the same
// folder, fsync'ed, then rename()d over the target, then the folder fsync'ed.
// Volumes::ListFolder hides both kinds of helper files.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::platform {

// An exclusive flock on the lock file of `target` (created when missing).
// Move-only; the lock is released when the object goes.
class FileLock {
public:
    // Blocks until the lock is held; empty optional when the lock file cannot
    // be opened (the folder is missing or not writable).
    static std::optional<FileLock> Acquire(const std::filesystem::path& target);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // ".<name>.qarnlock" beside `target`.
    static std::filesystem::path LockPathOf(const std::filesystem::path& target);

private:
    explicit FileLock(int fd)
        : m_fd(fd)
    {
    }
    int m_fd = -1;
};

// Writes `bytes` to `target` atomically: temporary file in the same folder,
// fsync, rename over the target, fsync of the folder. An existing target's
// permission bits are kept; a new file gets 0666 & ~umask. The folder must
// exist. Does not lock (see UpdateFile). With `durable` false the two
// fsyncs are left out: the file still never shows torn under its name while
// the system runs, but after a power cut it may be missing or empty; for
// scratch files whose writer makes them durable later, in one go.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool durable = true);

// Reads a whole file; empty optional when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// What an UpdateFile edit decides.
struct FileEdit {
    enum class Action { Keep, Replace, Remove, Fail };
    Action action = Action::Keep;
    std::string content; // for Replace

    static FileEdit Keep() { return {}; }
    static FileEdit Fail() { return { Action::Fail, {} }; }
    static FileEdit Remove() { return { Action::Remove, {} }; }
    static FileEdit Replace(std::string text) { return { Action::Replace, std::move(text) }; }
};

// The read-modify-write of a shared file: under FileLock, re-read the current
// content (nullopt when the file does not exist), let `edit` decide, and
// write the result with WriteFileAtomically (or unlink it for Remove).
// Stale temporary files of earlier, killed writers are removed under the
// lock. True when the edit was Keep or its write/removal succeeded.
bool UpdateFile(const std::filesystem::path& target,
    const std::function<FileEdit(const std::optional<std::string>& current)>& edit);

// True for the helper files above (".<name>.qarnlock", ".<name>.qarntmp.*").
bool IsAtomicFileHelper(std::string_view fileName);

} // namespace qarn::platform
