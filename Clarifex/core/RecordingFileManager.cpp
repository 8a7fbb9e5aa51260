/*
 * Keeps the opened recordings in a list and forwards reading, seeking and frame search to the one
 * that is current. AddFile fills the list, SelectFile or SelectFileByTime moves the current
 * pointer, and the forwarding calls give 0 or false while that pointer is null. FindFrameAtTime
 * and NextFrame share the last frame time, so a walk through frames begins with the former.
 */
#include "Clarifex/core/RecordingFileManager.h"

#include <cstdio>

namespace qarn::clarifex {

bool CRecordingFileManager::AddFile(const std::string& path)
{
    auto file = std::make_unique<CRecordingFile>(path, m_services);
    if (!file->IsValidPath() || !file->Open()) {
        m_current = nullptr;
        return false;
    }
    // Until SelectFile has set an index, each added file becomes current in turn while the index
    // stays -1. The raw pointer remains good when the vector grows, because the vector moves the
    // owning pointers and not the files.
    if (m_currentIndex < 0)
        m_current = file.get();
    m_files.push_back(std::move(file));
    return true;
}

void CRecordingFileManager::SelectFile(int index)
{
    if (m_current)
        m_current->Close();
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return;
    m_current = m_files[static_cast<std::size_t>(index)].get();
    m_current->Reopen();
    m_currentIndex = index;
}

void CRecordingFileManager::SelectFileByTime(std::uint32_t time)
{
    const int count = static_cast<int>(m_files.size());
    // Each file covers the time from its own start up to, but not including, the next file's
    // start, which relies on the list being in order of start time. A time that fits no such span
    // goes to the last file; with an empty list that index is -1, which SelectFile ignores.
    for (int i = 0; i + 1 < count; ++i)
        if (GetFileStartTime(i) <= time && time < GetFileStartTime(i + 1)) {
            SelectFile(i);
            return;
        }
    SelectFile(count - 1);
}

std::uint32_t CRecordingFileManager::GetFileStartTime(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return 0;
    return m_files[static_cast<std::size_t>(index)]->StartMs();
}

CRecordingFileManager::TimeSpan CRecordingFileManager::GetTimeSpan() const
{
    TimeSpan span;
    if (m_files.empty())
        return span;
    span.start = m_files.front()->StartRecord();
    const CRecordingFile& last = *m_files.back();
    span.end = last.StartRecord();
    const std::uint32_t duration = last.Duration();
    // Bytes 6, 7 and 8 hold hour, minute and second, and carries run upwards. A start of 10:58:57
    // with a duration of 3725000 ms (1:02:05) gives 62 seconds, so 2 carry 1, then 61 minutes, so
    // 1 carry 1, and ends at 12:01:02. Milliseconds of the duration are dropped.
    const std::uint32_t seconds = duration / 1000 % 60 + span.end[8];
    const std::uint32_t minutes = seconds / 60 + duration / 60000 % 60 + span.end[7];
    span.end[8] = static_cast<std::uint8_t>(seconds % 60);
    span.end[7] = static_cast<std::uint8_t>(minutes % 60);
    span.end[6] = static_cast<std::uint8_t>(span.end[6] + duration / 3600000 + minutes / 60);
    return span;
}

std::uint32_t CRecordingFileManager::GetEndTime() const
{
    if (m_files.empty())
        return 0;
    return m_files.back()->StartMs() + m_files.back()->Duration();
}

std::string CRecordingFileManager::FormatTime(std::uint32_t ms) const
{
    if (!m_current)
        return {};
    // For example, 3725004 gives "01:02:05.004".
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

bool CRecordingFileManager::FindFrameAtTime(std::uint32_t time, FrameAt& frame)
{
    if (!m_current || !m_current->FindFrameAtTime(time, frame))
        return false;
    // A walk of NextFrame starts here: only a frame of this time is pushed on.
    m_lastFrameTime = frame.time;
    return true;
}

bool CRecordingFileManager::NextFrame(std::uint32_t offset, FrameAt& frame)
{
    if (!m_current || !m_current->NextFrame(offset, m_lastFrameTime, frame))
        return false;
    // Updated only on success, so a failed call leaves the walk's last time as it was.
    m_lastFrameTime = frame.time;
    return true;
}

void CRecordingFileManager::Clear()
{
    // Destroys the files, so pointers obtained from Current() end here. The index of -1 lets the
    // next AddFile make its file current again.
    m_files.clear();
    m_current = nullptr;
    m_currentIndex = -1;
}

void CRecordingFileManager::Rewind()
{
    if (m_current)
        m_current->Rewind();
}

std::uint32_t CRecordingFileManager::Seek(std::int32_t offset, int origin)
{
    return m_current ? m_current->Seek(offset, origin) : 0;
}

std::uint32_t CRecordingFileManager::Read(void* buffer, std::uint32_t count)
{
    return m_current ? m_current->Read(buffer, count) : 0;
}

std::uint32_t CRecordingFileManager::GetPosition()
{
    return m_current ? m_current->GetPosition() : 0;
}

std::uint32_t CRecordingFileManager::SeekToTime(std::uint32_t time)
{
    return m_current ? m_current->SeekToTime(time) : 0;
}

} // namespace qarn::clarifex
