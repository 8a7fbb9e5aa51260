#include "NorvatLog/Configuration.h"

#include "NorvatLog/ConfigurationWatcher.h"

#include <log4cxx/helpers/loglog.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/xml/domconfigurator.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace norvatlog {
namespace {

// Configures log4cxx when the library is loaded; when the library goes, stops
// watching the configuration and shuts log4cxx down.
class LoadTimeConfiguration {
public:
    LoadTimeConfiguration()
    {
        try {
            m_root = log4cxx::Logger::getRootLogger();
            Configure();
        } catch (...) {
            // Without a usable configuration log4cxx keeps its own default set-up.
        }
    }

    ~LoadTimeConfiguration()
    {
        try {
            m_watcher.reset();
            m_root.reset();
            log4cxx::LogManager::shutdown();
        } catch (...) {
        }
    }

    const log4cxx::LoggerPtr& Root() const { return m_root; }

private:
    void Configure()
    {
        const std::string path = ConfigurationPath();
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
            // A host without a configuration has asked for no log: log4cxx
            // keeps its own set-up, without complaining on the host's
            // standard error that nothing was configured.
            log4cxx::helpers::LogLog::setQuietMode(true);
            return;
        }
        log4cxx::xml::DOMConfigurator::configure(path);
        if (WantsWatching(path))
            m_watcher = std::make_unique<ConfigurationWatcher>(
                path, kWatchPeriod, [path] { log4cxx::xml::DOMConfigurator::configure(path); });
    }

    log4cxx::LoggerPtr m_root;
    std::unique_ptr<ConfigurationWatcher> m_watcher;
};

const LoadTimeConfiguration g_configuration;

} // namespace

std::string ConfigurationPath()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return executable.string() + ".log.config";
}

bool WantsWatching(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string head(kMarkerScanBytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    return head.find(kWatchMarker) != std::string::npos;
}

const log4cxx::LoggerPtr& RootLogger()
{
    return g_configuration.Root();
}

} // namespace norvatlog
