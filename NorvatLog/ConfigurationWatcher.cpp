/*
 * Polls a file's modification time on its own thread and runs a callback when it differs from the
 * last one seen. Run alternates between WaitOnePeriod and FileChanged until the destructor sets
 * the stopping state, wakes the thread and joins it.
 */
#include "NorvatLog/ConfigurationWatcher.h"

#include "Platform/ThreadStart.h"

namespace norvatlog {
namespace {

std::filesystem::file_time_type LastWrite(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

} // namespace

ConfigurationWatcher::ConfigurationWatcher(std::string path, std::chrono::milliseconds period,
                                           std::function<void()> reload)
    : m_path(std::move(path))
    , m_period(period)
    , m_reload(std::move(reload))
    , m_lastWrite(LastWrite(m_path))
    , m_thread(qarn::platform::StartThread([this] { Run(); }))
{
}

ConfigurationWatcher::~ConfigurationWatcher()
{
    {
        std::lock_guard lock(m_lock);
        // Changed under the lock so the notification cannot fall between the thread's check of the
        // state and its going to sleep.
        m_state = State::Stopping;
    }
    m_stateChanged.notify_all();
    m_thread.join();
}

void ConfigurationWatcher::Run()
{
    while (WaitOnePeriod()) {
        if (!FileChanged())
            continue;
        try {
            m_reload();
        } catch (...) {
            // A configuration that cannot be read leaves the current one in place.
        }
    }
}

bool ConfigurationWatcher::WaitOnePeriod()
{
    std::unique_lock lock(m_lock);
    return !m_stateChanged.wait_for(lock, m_period, [this] { return m_state == State::Stopping; });
}

bool ConfigurationWatcher::FileChanged()
{
    const auto lastWrite = LastWrite(m_path);
    // An unreadable or missing file counts as unchanged, so a file briefly absent while being
    // replaced is picked up in a later period.
    if (lastWrite == std::filesystem::file_time_type::min() || lastWrite == m_lastWrite)
        return false;
    m_lastWrite = lastWrite;
    return true;
}

} // namespace norvatlog
