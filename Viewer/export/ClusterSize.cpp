/*
 * Accepts a drive path and works out the drive's cluster size from a fresh disk query on each
 * call.
 */
#include "Viewer/export/ClusterSize.h"

#include "Platform/Volumes.h"

#include <cctype>

namespace qarn::exporting {

bool CClusterSize::SetPath(const std::string& path)
{
    if (path.size() <= 2 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' || path[2] != '\\')
        return false;
    m_path = path;
    return true;
}

int32_t CClusterSize::GetClusterSize() const
{
    if (m_path.empty())
        return 0;
    const auto space = platform::Volumes::Instance().FreeSpace(m_path);
    if (!space)
        return 0;
    // For example, 8 sectors of 512 bytes give 4096.
    return static_cast<int32_t>(space->sectorsPerCluster * space->bytesPerSector);
}

} // namespace qarn::exporting
