/*
 * Compares snapshots of the mount list and posts an event when something went or came. The
 * constructor takes the first snapshot before the thread starts, so mounts already present raise
 * no event. Watch then sleeps in poll until the stop eventfd, a change of the mount table or the
 * timeout wakes it.
 */
#include "Platform/DeviceWatcher.h"

#include "Platform/Mounts.h"
#include "Platform/ThreadStart.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qarn::platform {

std::vector<std::string> DeviceWatcher::DeviceMounts(const std::filesystem::path& mountInfo)
{
    std::vector<std::string> mounts;
    for (const MountEntry& entry : DiscoverMounts(mountInfo))
        mounts.push_back(entry.source + " " + entry.mountPoint);
    return mounts;
}

// The rescan time is at least 1 ms: with 0 poll would spin, and with a negative value it would
// wait without end.
DeviceWatcher::DeviceWatcher(Post post, ReadMounts read, int rescanMs, std::filesystem::path mountInfo)
    : m_post(std::move(post)), m_read(std::move(read)), m_rescanMs(std::max(rescanMs, 1)),
      m_mountInfo(std::move(mountInfo)), m_stop(::eventfd(0, EFD_CLOEXEC))
{
    if (!m_read)
        m_read = [path = m_mountInfo] { return DeviceMounts(path); };
    std::vector<std::string> known = m_read();
    std::sort(known.begin(), known.end());
    if (m_stop < 0)
        return; // without a way to stop it, no watch
    m_thread = StartThread([this, known = std::move(known)]() mutable { Watch(std::move(known)); });
}

// The thread is joined before m_stop is closed, because it polls that descriptor. This must not
// run inside Post, which is called on the thread being joined.
DeviceWatcher::~DeviceWatcher()
{
    if (m_stop >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(m_stop, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_stop >= 0)
        ::close(m_stop);
}

void DeviceWatcher::Watch(std::vector<std::string> known)
{
    // The kernel marks the mount table's file (POLLPRI) when it changes; the
    // mark goes when the file is read again through the same descriptor.
    const int table = ::open(m_mountInfo.c_str(), O_RDONLY | O_CLOEXEC);
    char scratch[4096];
    auto drain = [&] {
        if (table < 0)
            return;
        ::lseek(table, 0, SEEK_SET);
        while (::read(table, scratch, sizeof scratch) > 0) {
        }
    };
    drain();
    for (;;) {
        pollfd fds[2] = {{m_stop, POLLIN, 0}, {table, POLLPRI, 0}};
        // If the table file did not open, only the stop descriptor is polled and the timeout alone
        // finds changes.
        const int ready = ::poll(fds, table >= 0 ? 2 : 1, m_rescanMs);
        if (ready > 0 && (fds[0].revents & POLLIN))
            break;
        if (ready > 0 && (fds[1].revents & (POLLPRI | POLLERR)))
            drain();
        std::vector<std::string> now = m_read();
        std::sort(now.begin(), now.end());
        if (now == known)
            continue;
        // std::includes needs both lists sorted. When {a, b} becomes {b, c}, a is missing from the
        // new list and c from the old one, so both events are posted, removal first.
        const bool removed = !std::includes(now.begin(), now.end(), known.begin(), known.end());
        const bool arrived = !std::includes(known.begin(), known.end(), now.begin(), now.end());
        known = std::move(now);
        if (removed)
            m_post(DBT_DEVICEREMOVECOMPLETE);
        if (arrived)
            m_post(DBT_DEVICEARRIVAL);
    }
    if (table >= 0)
        ::close(table);
}

} // namespace qarn::platform
