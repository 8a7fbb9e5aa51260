#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace norvatlog {

// Calls `reload` when a file's modification time changes, checking it once
// a period on a thread of its own. The thread waits on a condition variable,
// so it ends at once when this object goes (when the library unloads), and
// this object joins it. `reload` runs on that thread with no lock held; what
// it throws is dropped. (log4cxx's own watchdog can deadlock with its
// teardown at exit.)
class ConfigurationWatcher {
public:
    ConfigurationWatcher(std::string path, std::chrono::milliseconds period, std::function<void()> reload);
    ~ConfigurationWatcher();
    ConfigurationWatcher(const ConfigurationWatcher&) = delete;
    ConfigurationWatcher& operator=(const ConfigurationWatcher&) = delete;

private:
    enum class State { Watching, Stopping };

    void Run();
    // Waits one period; false when told to stop first.
    bool WaitOnePeriod();
    bool FileChanged();

    const std::string m_path;
    const std::chrono::milliseconds m_period;
    const std::function<void()> m_reload;
    std::filesystem::file_time_type m_lastWrite; // the watching thread's alone once started
    std::mutex m_lock;
    std::condition_variable m_stateChanged;
    State m_state = State::Watching;
    std::thread m_thread; // last: starts once the members above exist
};

} // namespace norvatlog
