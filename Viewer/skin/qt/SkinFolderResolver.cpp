/*
 * Maps skin paths of one Windows folder onto a host folder through a closure that keeps both.
 */
#include "Viewer/skin/qt/SkinFolderResolver.h"

#include "Platform/Text.h"

#include <algorithm>

SkinPathResolver FolderResolver(std::string windowsFolder, std::filesystem::path hostFolder)
{
    return [folder = std::move(windowsFolder), host = std::move(hostFolder)](
               const std::string& path) -> std::optional<std::filesystem::path> {
        if (path.size() < folder.size() || !qarn::platform::text::EqualsNoCase(path.substr(0, folder.size()), folder))
            return std::nullopt;
        std::string rest = path.substr(folder.size());
        std::replace(rest.begin(), rest.end(), '\\', '/');
        // With "C:\Qv\" and "/opt/qv", "c:\qv\Skin\a.png" becomes "/opt/qv/Skin/a.png".
        return host / rest;
    };
}
