/*
 * Settles by a lock on a file which process is the first instance, and reads which user is at the
 * other end of a local socket.
 */
#include "Viewer/shell/core/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qarn::shell {

InstanceLock::InstanceLock(const std::filesystem::path& runtimeFolder, const std::string& lockName)
{
    const std::filesystem::path path = runtimeFolder / lockName;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which would otherwise hold
    // the lock after this process ends.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = path.string() + ": " + std::strerror(errno);
        return;
    }
    // LOCK_NB makes a second start return at once instead of waiting for the first to end.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_role = InstanceRole::First;
    } else if (errno == EWOULDBLOCK) {
        m_role = InstanceRole::Second;
    } else {
        m_error = path.string() + ": " + std::strerror(errno);
    }
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

long PeerUserId(int socketFd)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return -1;
    return static_cast<long>(credentials.uid);
}

} // namespace qarn::shell
