#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace norvatlog {

// Re-reads a log4cxx XML configuration when the file changes, checking it
// once a period on a thread of its own, which stops at once when this object
// goes. (log4cxx's own watchdog can deadlock with its teardown at exit.)
class ConfigurationWatcher {
public:
    ConfigurationWatcher(std::string path, std::chrono::milliseconds period);
    ~ConfigurationWatcher();
    ConfigurationWatcher(const ConfigurationWatcher&) = delete;
    ConfigurationWatcher& operator=(const ConfigurationWatcher&) = delete;

private:
    void Run();

    const std::string m_path;
    const std::chrono::milliseconds m_period;
    std::filesystem::file_time_type m_lastWrite;
    std::mutex m_lock;
    std::condition_variable m_stopChanged;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace norvatlog
