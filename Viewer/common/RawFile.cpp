/*
 * Wraps one POSIX descriptor, with -1 meaning closed, behind calls that report failure as 0.
 * OpenWith does the work for both open calls: it drops the old handle, resolves the path, opens
 * the file and stores the descriptor only once it proves to be a regular file. Read, Write and the
 * seek calls share the descriptor's single file position, so their order matters.
 */
#include "Viewer/common/RawFile.h"

#include "Platform/Volumes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qarn::platform::Access;

// Windows paths resolve through the drive table for the use at hand (a file
// of the program folder opened for writing is the writable layer's copy); a
// host path (starting with '/') is taken as it is.
std::string HostPathOf(const std::string& path, Access access)
{
    if (!path.empty() && path[0] == '/')
        return path;
    // An unresolved path becomes an empty string, which OpenWith treats as a failed open.
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(path, access);
    return host ? host->string() : std::string();
}

} // namespace

int CRawFile::Open(const std::string& path)
{
    return OpenWith(path, false);
}

int CRawFile::OpenReadWrite(const std::string& path)
{
    return OpenWith(path, true);
}

int CRawFile::OpenWith(const std::string& path, bool readWrite)
{
    // A second open must not leak the first handle.
    Close();
    const std::string host = HostPathOf(path, readWrite ? Access::Write : Access::Read);
    if (host.empty())
        return 0;
    const int fd = ::open(host.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // A directory can be opened for reading too, so the type is checked before the handle is kept.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0;
    }
    m_fd = fd;
    // Keeps the path as the caller gave it, not the resolved host path.
    m_path = path;
    return 1;
}

int CRawFile::Read(void* buffer, int count)
{
    if (m_fd < 0 || buffer == nullptr || count <= 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    int total = 0;
    // One read may return less than asked, so the loop goes on until the count is met or the file
    // ends.
    while (total < count) {
        const ssize_t got = ::read(m_fd, out + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes already read are not reported after an error, though the position has moved past
        // them; seek before trying again.
        if (got < 0)
            return 0;
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    return total;
}

int CRawFile::Write(const void* buffer, int count)
{
    if (m_fd < 0 || buffer == nullptr || count <= 0)
        return 0;
    const auto* in = static_cast<const char*>(buffer);
    int total = 0;
    while (total < count) {
        const ssize_t put = ::write(m_fd, in + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as failure, which also keeps the loop from running
        // forever.
        if (put <= 0)
            return 0;
        total += static_cast<int>(put);
    }
    return total;
}

int CRawFile::Seek(int32_t distance, int method)
{
    if (m_fd < 0)
        return 0;
    off_t base = 0;
    if (method == kCurrent) {
        base = ::lseek(m_fd, 0, SEEK_CUR);
    } else if (method == kEnd) {
        struct stat info{};
        base = ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
    } else if (method != kBegin) {
        return 0;
    }
    if (base < 0)
        return 0;
    // Without a high part the new position must be a 32-bit offset.
    const long long target = static_cast<long long>(base) + distance;
    // From the end of a 100-byte file, -30 leads to 70, while -101 gives -1 and is refused with
    // the position unchanged.
    if (target < 0 || target > 0xFFFFFFFELL)
        return 0;
    // Since the result is the distance, a successful move by 0 also returns 0.
    return ::lseek(m_fd, static_cast<off_t>(target), SEEK_SET) < 0 ? 0 : distance;
}

int CRawFile::SeekToBegin()
{
    if (m_fd >= 0)
        ::lseek(m_fd, 0, SEEK_SET);
    return 0;
}

uint32_t CRawFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t CRawFile::GetLength() const
{
    // The size is asked for on each call, so it follows a file that is still growing.
    struct stat info{};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    return static_cast<uint32_t>(info.st_size);
}

void CRawFile::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Marks the object closed, so a later Close or the destructor does not close a reused
    // descriptor number.
    m_fd = -1;
    m_path.clear();
}
