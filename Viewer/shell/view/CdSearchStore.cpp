/*
 * Keeps one option in an ini file and finds the drives it concerns. The file's place comes from
 * the directory given at construction, and the volumes object turns that Windows path into a real
 * one.
 */
#include "Viewer/shell/view/CdSearchStore.h"

#include "Platform/Profile.h"

#include <filesystem>

namespace qarn::view {

CdSearchStore::CdSearchStore(const qarn::platform::Volumes& volumes, std::string currentDir, Refusal refuse)
    : m_volumes(volumes), m_currentDir(std::move(currentDir)), m_refuse(std::move(refuse))
{
}

std::string CdSearchStore::IniPath() const
{
    // Only the first character is used; an empty directory falls back to C.
    const char letter = m_currentDir.empty() ? 'C' : m_currentDir[0];
    return std::string(1, letter) + ":\\QarnTech\\Bin\\viewer.ini";
}

void CdSearchStore::WriteCdSearch(const std::string& value)
{
    const auto file = m_volumes.ResolvePath(IniPath(), qarn::platform::Access::Write);
    // A path that cannot be resolved for writing drops the value silently.
    if (!file) {
        return;
    }
    std::error_code ignored;
    // The folder is made first so the file has somewhere to go; a failure here does not stop the
    // write attempt.
    std::filesystem::create_directories(file->parent_path(), ignored);
    qarn::platform::WritePrivateProfileString("QarnViewer", "CDSearch", value.c_str(), *file);
}

std::string CdSearchStore::CdDriveLetters()
{
    std::string letters;
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        if (m_volumes.GetDriveType(std::string(1, letter) + ":") == qarn::platform::DriveType::CdRom) {
            // Letters are joined in lower case without separators, so discs on D: and E: give
            // "de".
            letters += letter;
        }
    }
    return letters;
}

bool CdSearchStore::MediaReady(const std::string& cdDrives)
{
    return m_mediaQuery && m_mediaQuery(cdDrives);
}

} // namespace qarn::view
