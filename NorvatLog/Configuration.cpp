#include "NorvatLog/Configuration.h"

#include <log4cxx/logmanager.h>
#include <log4cxx/xml/domconfigurator.h>

#include <fstream>
#include <system_error>
#include <filesystem>

namespace norvatlog {
namespace {

// Configures log4cxx when the library is loaded and shuts it down when the
// library goes, so a watched configuration's thread is stopped before exit.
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
            m_root.reset();
            log4cxx::LogManager::shutdown();
        } catch (...) {
        }
    }

    const log4cxx::LoggerPtr& Root() const { return m_root; }

private:
    static void Configure()
    {
        const std::string path = ConfigurationPath();
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error))
            return;
        if (WantsWatching(path))
            log4cxx::xml::DOMConfigurator::configureAndWatch(path, kWatchPeriodMs);
        else
            log4cxx::xml::DOMConfigurator::configure(path);
    }

    log4cxx::LoggerPtr m_root;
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
