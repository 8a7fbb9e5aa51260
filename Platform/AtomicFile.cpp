/*
 * Replaces whole files by filling a hidden sibling and renaming it over the target, and serialises
 * read-modify-write cycles through a lock file. UpdateFile holds the lock from before it clears
 * leftovers and reads the content until the edit's result is written or the file unlinked.
 * WriteFileAtomically takes no lock, so plain callers are kept apart just by their random
 * temporary names and the last rename wins. Failures come back as false or an empty optional.
 */
#include "Platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::platform {
namespace {

constexpr std::string_view kLockSuffix = ".qarnlock";
constexpr std::string_view kTempMarker = ".qarntmp.";

// A bare name such as "a.ini" has an empty parent, and opening "" would fail, so the current
// folder is named instead.
std::filesystem::path FolderOf(const std::filesystem::path& target)
{
    auto folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string TempPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + std::string(kTempMarker);
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop then
        // offers the remaining 6. A signal before any byte went out is just retried.
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename or unlink in the folder itself survive a power cut. Errors are ignored because
// the change has already happened by then.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes ".<name>.qarntmp.*" left by writers that died; only called under the lock.
void RemoveStaleTemps(const std::filesystem::path& target)
{
    const std::string prefix = TempPrefix(target);
    const auto folder = FolderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        // The prefix holds the target's full name, so temporaries of other targets in the folder
        // stay untouched.
        if (name.rfind(prefix, 0) == 0) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::string RandomSuffix()
{
    // One generator per thread needs no lock. The process id goes into the upper half of the seed,
    // above the 32 random bits.
    thread_local std::mt19937_64 rng { std::random_device {}() ^ (static_cast<uint64_t>(::getpid()) << 32) };
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(8, 'x');
    for (char& c : s) {
        // The size less one leaves out the terminating zero, so the index stays within 0..61.
        c = chars[rng() % (sizeof chars - 1)];
    }
    return s;
}

} // namespace

// flock belongs to the open file description, so two threads of one process exclude each other as
// well. The lock file is never unlinked here: otherwise a waiter could hold the old inode while a
// newcomer locks a fresh one.
std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& target)
{
    const auto lockPath = LockPathOf(target);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return std::nullopt;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(other.m_fd)
{
    // The moved-from object must give up the descriptor, or its destructor would close it and end
    // the lock early.
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        // A lock already held is released before the other one is taken over.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // releases the flock
    }
}

std::filesystem::path FileLock::LockPathOf(const std::filesystem::path& target)
{
    return target.parent_path() / ("." + target.filename().string() + std::string(kLockSuffix));
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool durable)
{
    if (!target.has_filename()) {
        return false;
    }
    const auto folder = FolderOf(target);
    mode_t mode = 0666;
    struct stat st { };
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        // Folders, devices and pipes are refused, since a rename would put a plain file in their
        // place.
        if (!S_ISREG(st.st_mode)) {
            return false;
        }
        mode = st.st_mode & 07777;
    }
    std::filesystem::path temp;
    int fd = -1;
    // O_EXCL makes a taken name fail with EEXIST, which draws a new suffix, at most 16 times.
    // Other errors end the attempt at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder / (TempPrefix(target) + RandomSuffix());
        // A replacement starts as 0600, so nobody else can open the new content before fchmod sets
        // the old file's bits. fchmod also ignores the umask, which open applies.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (ok && exists) {
        ok = ::fchmod(fd, mode) == 0;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an empty file.
    ok = ok && (!durable || ::fsync(fd) == 0);
    // close stands first so that the descriptor is released even after an earlier failure, and its
    // own error still counts.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (durable) {
        SyncFolder(folder);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is just a hint for the reservation. Reading goes on until read returns 0, so a file
    // that grows meanwhile is taken in too. An empty file gives an empty string, not an empty
    // optional.
    if (st.st_size > 0) {
        out.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool UpdateFile(
    const std::filesystem::path& target, const std::function<FileEdit(const std::optional<std::string>& current)>& edit)
{
    auto lock = FileLock::Acquire(target);
    if (!lock) {
        return false;
    }
    RemoveStaleTemps(target);
    std::optional<std::string> current = ReadWholeFile(target);
    if (!current) {
        struct stat st { };
        if (::stat(target.c_str(), &st) == 0) {
            return false; // there but unreadable: never write over it
        }
    }
    // The lock is still held here, so the edit must not call UpdateFile on the same target: that
    // would wait for itself forever.
    FileEdit result = edit(current);
    switch (result.action) {
    case FileEdit::Action::Keep:
        return true;
    case FileEdit::Action::Fail:
        return false;
    case FileEdit::Action::Remove:
        if (!current) {
            return true;
        }
        if (::unlink(target.c_str()) != 0) {
            return false;
        }
        SyncFolder(FolderOf(target));
        return true;
    case FileEdit::Action::Replace:
        // Equal content is not rewritten, which keeps the file's inode and modification time.
        if (current && *current == result.content) {
            return true;
        }
        return WriteFileAtomically(target, result.content);
    }
    return false;
}

bool IsAtomicFileHelper(std::string_view fileName)
{
    if (fileName.empty() || fileName[0] != '.') {
        return false;
    }
    // The strict comparison means a bare ".qarnlock", with no name in front, is no helper.
    if (fileName.size() > kLockSuffix.size() && fileName.substr(fileName.size() - kLockSuffix.size()) == kLockSuffix) {
        return true;
    }
    return fileName.find(kTempMarker) != std::string_view::npos;
}

} // namespace qarn::platform
