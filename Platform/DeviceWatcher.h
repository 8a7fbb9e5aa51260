#pragma once
// Device changes as the pages of the save sheet hear them: a watcher of the
// mount table that posts "arrival" (0x8000) when a mount appears and
// "removal complete" (0x8004) when one goes. The kernel wakes it when the
// mount table changes; it also looks again every rescan interval, so a
// caller-given mount list (tests) is watched the same way. Its thread is
// stopped and joined when the watcher goes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qarn::platform {

inline constexpr uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

class DeviceWatcher {
public:
    // Called on the watcher's thread with the event.
    using Post = std::function<void(uint32_t event)>;
    // The mounts that stand for devices, one text each.
    using ReadMounts = std::function<std::vector<std::string>()>;

    // The devices of DiscoverMounts (removable, USB, optical, network).
    static std::vector<std::string> DeviceMounts(const std::filesystem::path& mountInfo = "/proc/self/mountinfo");

    explicit DeviceWatcher(Post post, ReadMounts read = {}, int rescanMs = 1000,
                           std::filesystem::path mountInfo = "/proc/self/mountinfo");
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

private:
    void Watch(std::vector<std::string> known);

    Post m_post;
    ReadMounts m_read;
    int m_rescanMs;
    std::filesystem::path m_mountInfo;
    int m_stop = -1; // eventfd that ends the watch
    std::thread m_thread;
};

} // namespace qarn::platform
