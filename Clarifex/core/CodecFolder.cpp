/*
 * Finds a codec server's file by walking an ordered list of folders and taking the first file that
 * lies in a folder on the platform's module list. One function builds the candidate list; the
 * search then turns the Windows paths in it into host paths and tests them. An empty result tells
 * the caller that there is no server to load.
 */
#include "Clarifex/core/CodecFolder.h"

#include "Platform/Modules.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <system_error>

namespace qarn::clarifex {

namespace {

constexpr const char* kFixedFolders[] = {
    "C:\\Program Files\\Common Files\\Norvat Shared\\",
    "C:\\Program Files\\Norvat\\Viewer\\",
    "C:\\QarnTech\\Bin\\",
    "C:\\QarnTech\\Bin\\DLL\\",
    "C:\\NorVat\\Corvane\\QarnTech\\Bin\\",
    "C:\\QarnTech\\HXRMS\\",
};

// The folder is resolved first, so the comparison works on its real location. It has to equal an
// allowed folder: a subfolder does not count, and a folder that cannot be resolved is refused.
bool InAllowedFolder(const std::filesystem::path& file)
{
    std::error_code error;
    const auto folder = std::filesystem::canonical(file.parent_path(), error);
    if (error)
        return false;
    const auto allowed = platform::AllowedModuleFolders();
    return std::find(allowed.begin(), allowed.end(), folder) != allowed.end();
}

bool IsLoadableFile(const std::filesystem::path& file)
{
    // With an error code passed in, a missing file gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && InAllowedFolder(file);
}

} // namespace

std::vector<std::string> CodecFolderCandidates(std::string_view name, std::string_view currentFolder,
                                               const std::filesystem::path& moduleFolder)
{
    // FindCodecFolder relies on these positions: 0 is the current folder, 1 the module's folder, 2
    // and up the fixed folders.
    std::vector<std::string> candidates;
    candidates.push_back(std::string(currentFolder) + "\\" + std::string(name));
    candidates.push_back((moduleFolder / std::string(name)).string());
    for (const char* folder : kFixedFolders)
        candidates.push_back(folder + std::string(name));
    return candidates;
}

std::string FindCodecFolder(std::string_view name)
{
    return FindCodecFolder(name, platform::Volumes::Instance());
}

std::string FindCodecFolder(std::string_view name, const platform::Volumes& volumes)
{
    const std::string fileName = platform::LinuxModuleName(name);
    const auto moduleFolder = platform::ModuleFolderOf(reinterpret_cast<const void*>(&InAllowedFolder));
    const auto candidates = CodecFolderCandidates(fileName, volumes.CurrentFolder(), moduleFolder);
    // The first candidate is the current folder, which never supplies code.
    if (!moduleFolder.empty() && IsLoadableFile(candidates[1]))
        return candidates[1];
    for (std::size_t i = 2; i < candidates.size(); ++i) {
        // Candidates from 2 on are Windows paths and have to be mapped to the host; one that does
        // not resolve is passed over.
        const auto host = volumes.ResolvePath(candidates[i]);
        if (host && IsLoadableFile(*host))
            return host->string();
    }
    return {};
}

} // namespace qarn::clarifex
