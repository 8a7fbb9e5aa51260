/*
 * Passes the lookups on to the file manager and supplies the result word its calls require. Only
 * the check for files is worked out here, from the manager's per-channel lists.
 */
#include "Viewer/playback/engine/FileManagerIndex.h"

#include "Viewer/playback/archive/FileManager.h"

namespace qarn::engine {

std::string FileManagerIndex::FindFileForTime(int year, int month, int day, int hour, int minute, int second,
    int repeated, int channel)
{
    // The site passes a result word of its own and never reads it.
    uint32_t result = 0;
    return m_files.FindFileForTime(year, month, day, hour, minute, second, repeated, channel, &result, 1);
}

std::string FileManagerIndex::NextFileForChannel(int channel)
{
    uint32_t result = 0;
    return m_files.NextFileForChannel(channel, &result);
}

std::string FileManagerIndex::PreviousFileForChannel(int channel)
{
    uint32_t result = 0;
    return m_files.PreviousFileForChannel(channel, &result);
}

bool FileManagerIndex::ChannelHasFiles(int channel) const
{
    // Checked before the cast to an unsigned index, where -1 would become a huge one. A null file
    // list counts as no files.
    if (channel < 0 || channel >= qarn::playback::kMaxChannels)
        return false;
    const auto files = m_files.Files();
    return files && !files->channelFiles[static_cast<size_t>(channel)].empty();
}

bool FileManagerIndex::IsRepeatedByHeader(const std::string& path) const
{
    return m_files.IsRepeatedByHeader(path) != 0;
}

} // namespace qarn::engine
