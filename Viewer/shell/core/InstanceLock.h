#pragma once
// One viewer per user: an exclusive flock on "QarnViewerMap.lock" in the
// per-user runtime folder, held for the life of the process (the kernel
// drops it when the process ends, however it ends, so the next start is
// first again). The first instance listens on "QarnViewer.sock" beside it.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace qarn::shell {

inline constexpr const char* kInstanceLockName = "QarnViewerMap.lock";
inline constexpr const char* kInstanceSocketName = "QarnViewer.sock";

enum class InstanceRole {
    First,  // the lock is ours
    Second, // another process of this user holds it
    Failed, // no runtime folder or lock file; treated as not first
};

class InstanceLock {
public:
    // `lockName` names the program's lock file (the motion search program has its own).
    explicit InstanceLock(const std::filesystem::path& runtimeFolder, const std::string& lockName = kInstanceLockName);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    InstanceRole Role() const { return m_role; }
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    InstanceRole m_role = InstanceRole::Failed;
    std::string m_error;
};

// The user id of the process at the other end of a connected local socket;
// -1 when it cannot be read.
long PeerUserId(int socketFd);

} // namespace qarn::shell
