/*
 * Looks up the program's files and code modules by name in one ordered list of Windows folders,
 * where the first match wins. FindAppFile returns a Windows path and accepts a match in any of the
 * folders. FindAppCode translates each folder to its host path and takes a file only from the
 * allowed module folders; LoadAppLibrary loads what it finds.
 */
#include "Viewer/shell/core/AppFiles.h"

#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

using platform::text::EqualsNoCase;

// Adds the backslash only where it is missing, so "C:\" and "a.ini" give "C:\a.ini". An empty
// folder leaves the bare name.
std::string Joined(std::string folder, std::string_view name)
{
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder + std::string(name);
}

std::string_view FolderPart(std::string_view path)
{
    const size_t separator = path.find_last_of('\\');
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Resolves links and dot parts so that folders can be compared as paths. A folder that does not
// exist gives an empty path instead of an exception.
fs::path Canonical(const fs::path& folder)
{
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    return ec ? fs::path() : canonical;
}

} // namespace

std::string GetProgramFilesDir()
{
    // getenv gives null for an unset variable, which must not reach the std::string constructor.
    const char* value = std::getenv("PROGRAMFILES");
    return value != nullptr ? std::string(value) : std::string("C:\\Program Files");
}

std::string LinuxCodeName(std::string_view windowsName)
{
    if (EndsWithNoCase(windowsName, ".dll"))
        return platform::LinuxModuleName(windowsName);
    if (EndsWithNoCase(windowsName, ".exe"))
        windowsName.remove_suffix(4);
    return std::string(windowsName);
}

AppFiles::AppFiles(const platform::Volumes& volumes, std::string moduleFolder)
    : m_volumes(volumes), m_moduleFolder(moduleFolder.empty() ? platform::ProgramWindowsFolder() : std::move(moduleFolder))
{
}

// The order is the search priority, starting with the current folder. The list is rebuilt on each
// call, so it follows changes of the current folder and of PROGRAMFILES.
std::vector<std::string> AppFiles::Candidates(std::string_view name) const
{
    const std::string programFiles = GetProgramFilesDir();
    return {
        Joined(m_volumes.CurrentFolder(), name),
        Joined(m_moduleFolder, name),
        Joined(programFiles + "\\Common Files\\Norvat Shared", name),
        Joined(programFiles + "\\Norvat\\Viewer", name),
        Joined("C:\\QarnTech\\Bin", name),
        Joined("C:\\QarnTech\\Bin\\DLL", name),
        Joined("C:\\NorVat\\Corvane\\QarnTech\\Bin", name),
        Joined("C:\\QarnTech\\Halvik", name),
    };
}

bool AppFiles::FileExists(std::string_view windowsPath) const
{
    // Folders count too, so FindAppFile can also locate a folder by name.
    return m_volumes.FileExists(windowsPath) || m_volumes.FolderExists(windowsPath);
}

std::string AppFiles::FindAppFile(std::string_view name) const
{
    for (const std::string& candidate : Candidates(name)) {
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

std::optional<fs::path> AppFiles::HostFolderOf(const std::string& windowsFolder) const
{
    // The program's Windows folder stands for the real, read-only program
    // folder: code never comes from its writable layer.
    if (EqualsNoCase(windowsFolder, platform::ProgramWindowsFolder()))
        return platform::ProgramFolder();
    return m_volumes.ResolvePath(windowsFolder);
}

fs::path AppFiles::FindAppCode(std::string_view name) const
{
    const std::vector<fs::path> allowed = platform::AllowedModuleFolders();
    for (const std::string& candidate : Candidates(name)) {
        const std::string_view folderPart = FolderPart(candidate);
        // The + 1 skips the backslash. The split is at the last one, so a name with a subfolder
        // moves that subfolder into the folder part, which must then itself be allowed.
        const std::string codeName = LinuxCodeName(std::string_view(candidate).substr(folderPart.size() + 1));
        const auto host = HostFolderOf(std::string(folderPart));
        if (!host)
            continue;
        const fs::path folder = Canonical(*host);
        // The match is exact: a folder below an allowed one does not qualify. The comparison uses
        // the canonical path, so a linked folder is judged by its real location.
        if (folder.empty() || std::find(allowed.begin(), allowed.end(), folder) == allowed.end())
            continue;
        std::error_code ec;
        const fs::path file = folder / codeName;
        // The error_code form makes a failed lookup count as no match, and the search goes on with
        // the next candidate.
        if (fs::is_regular_file(file, ec))
            return file;
    }
    return {};
}

std::optional<platform::Module> AppFiles::LoadAppLibrary(std::string_view name, std::string* error) const
{
    const fs::path file = FindAppCode(name);
    if (file.empty()) {
        // The error text is optional, so a caller may pass null.
        if (error != nullptr)
            *error = std::string(name) + " not found in an allowed folder";
        return std::nullopt;
    }
    return platform::Module::Load(file.string(), error);
}

} // namespace qarn::shell
