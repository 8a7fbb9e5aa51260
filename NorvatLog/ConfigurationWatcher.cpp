#include "NorvatLog/ConfigurationWatcher.h"

#include <log4cxx/xml/domconfigurator.h>

namespace norvatlog {
namespace {

std::filesystem::file_time_type LastWrite(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

} // namespace

ConfigurationWatcher::ConfigurationWatcher(std::string path, std::chrono::milliseconds period)
    : m_path(std::move(path)), m_period(period), m_lastWrite(LastWrite(m_path))
{
    m_thread = std::thread([this] { Run(); });
}

ConfigurationWatcher::~ConfigurationWatcher()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_stopChanged.notify_all();
    m_thread.join();
}

void ConfigurationWatcher::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_stopChanged.wait_for(lock, m_period, [this] { return m_stop; })) {
        const auto lastWrite = LastWrite(m_path);
        if (lastWrite == std::filesystem::file_time_type::min() || lastWrite == m_lastWrite)
            continue;
        m_lastWrite = lastWrite;
        try {
            log4cxx::xml::DOMConfigurator::configure(m_path);
        } catch (...) {
            // A configuration log4cxx cannot read leaves the current one in place.
        }
    }
}

} // namespace norvatlog
