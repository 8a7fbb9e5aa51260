/*
 * Works out where the process keeps its data and where its program files live. The data home comes
 * from the environment on each call, while the real and the Windows program folder are
 * process-wide overrides under one mutex, with an empty override meaning the default.
 */
#include "Platform/Folders.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace qarn::platform {
namespace {

std::mutex g_mutex;
std::filesystem::path g_programFolder;
std::string g_programWindowsFolder;

} // namespace

std::filesystem::path QarnHome()
{
    if (const char* home = std::getenv("QARN_HOME"); home && *home) {
        return home;
    }
    std::filesystem::path data;
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and the HOME branch is
    // used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        data = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return data / "QarnTech";
}

std::filesystem::path ExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A failed read gives an empty path, which makes ExecutableFolder empty too.
    return ec ? std::filesystem::path() : path;
}

std::filesystem::path ExecutableFolder()
{
    return ExecutablePath().parent_path();
}

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_programFolder.empty()) {
            return g_programFolder;
        }
    }
    return ExecutableFolder();
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_mutex);
    g_programFolder = folder.empty() ? folder : std::filesystem::absolute(folder).lexically_normal();
    // Normalizing "/opt/qarn/" keeps the final slash, which leaves no file name; the parent path
    // is then "/opt/qarn".
    if (!g_programFolder.empty() && !g_programFolder.has_filename()) {
        g_programFolder = g_programFolder.parent_path();
    }
}

std::string ProgramWindowsFolder()
{
    std::lock_guard lock(g_mutex);
    return g_programWindowsFolder.empty() ? std::string("C:\\QarnTech\\Bin") : g_programWindowsFolder;
}

void SetProgramWindowsFolder(const std::string& windowsFolder)
{
    std::lock_guard lock(g_mutex);
    g_programWindowsFolder = windowsFolder;
    // Stopping at three characters keeps the separator of a drive root such as "C:\".
    while (g_programWindowsFolder.size() > 3
        && (g_programWindowsFolder.back() == '\\' || g_programWindowsFolder.back() == '/')) {
        g_programWindowsFolder.pop_back();
    }
}

} // namespace qarn::platform
