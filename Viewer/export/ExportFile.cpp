/*
 * Collects small writes in memory and passes them to a POSIX file descriptor in large pieces.
 * Write fills the buffer, and Drain empties it before WriteAt, Sync and Close use the descriptor,
 * so the file gets the bytes in call order. A failed Write or Drain is remembered in m_failed,
 * which makes later writes fail until the file is closed or created again.
 */
#include "Viewer/export/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qarn::exporting {

ExportFile::~ExportFile()
{
    Close();
}

bool ExportFile::Create(const std::filesystem::path& hostPath)
{
    Close();
    m_fd = ::open(hostPath.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0666);
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    m_failed = false;
    if (m_fd < 0)
        return false;
    m_path = hostPath;
    return true;
}

bool ExportFile::Write(const uint8_t* bytes, size_t count)
{
    if (m_fd < 0 || m_failed)
        return false;
    // Older bytes go out first to keep the order. A count of kBufferSize or more finds the buffer
    // empty after this step, so it can go straight to the file.
    if (m_buffer.size() + count > kBufferSize && !Drain())
        return false;
    if (count >= kBufferSize)
        return WriteOut(bytes, count) || (m_failed = true, false);
    m_buffer.append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

bool ExportFile::Drain()
{
    if (!m_buffer.empty() && !WriteOut(reinterpret_cast<const uint8_t*>(m_buffer.data()), m_buffer.size()))
        m_failed = true;
    // Cleared after a failure too: part of it may already be in the file, and a second try would
    // write that part twice.
    m_buffer.clear();
    return !m_failed;
}

bool ExportFile::WriteOut(const uint8_t* bytes, size_t count)
{
    while (count > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, otherwise the loop might never end.
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

bool ExportFile::WriteAt(uint64_t offset, const uint8_t* bytes, size_t count)
{
    // Buffered bytes drained later could overwrite this change. pwrite leaves the descriptor's
    // position alone, so the next Write goes on where the last one stopped.
    if (!Drain())
        return false;
    while (count > 0 && m_fd >= 0) {
        const ssize_t n = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

bool ExportFile::Sync()
{
    return m_fd >= 0 && Drain() && ::fdatasync(m_fd) == 0;
}

bool ExportFile::Close()
{
    if (m_fd < 0)
        return true;
    const bool drained = Drain();
    const bool ok = ::close(m_fd) == 0 && drained;
    m_fd = -1;
    m_failed = false;
    return ok;
}

void ExportFile::Discard()
{
    m_buffer.clear(); // nothing more of it is written
    Close();
    // m_path outlives Close, so a file that was closed earlier is removed as well.
    if (!m_path.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
}

} // namespace qarn::exporting
