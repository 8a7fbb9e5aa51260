#pragma once

#include "Clarifex/core/RecordingFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qarn::clarifex {

// The recordings of one opening, one of them current, with time-based
// selection, frame search and the reading the pipeline does, all on the
// current file. The list changes on the user-interface thread only.
class CRecordingFileManager {
public:
    explicit CRecordingFileManager(RecordingServices services) : m_services(services) {}

    // Opens the file; appended on success (current while none is selected).
    bool AddFile(const std::string& path);
    void SelectFile(int index);
    void SelectFileByTime(std::uint32_t time);
    std::uint32_t GetFileStartTime(int index) const;
    int GetCurrentIndex() const { return m_currentIndex; }
    CRecordingFile* Current() { return m_current; }
    std::size_t Count() const { return m_files.size(); }

    struct TimeSpan {
        std::array<std::uint8_t, 12> start{};
        std::array<std::uint8_t, 12> end{};
    };
    TimeSpan GetTimeSpan() const;
    std::uint32_t GetEndTime() const;
    std::string FormatTime(std::uint32_t ms) const;

    // Also starts the walk of NextFrame at the frame found.
    bool FindFrameAtTime(std::uint32_t time, FrameAt& frame);
    // Remembers the time it returns, so that equal times never repeat.
    bool NextFrame(std::uint32_t offset, FrameAt& frame);

    void Clear();

    void Rewind();
    std::uint32_t Seek(std::int32_t offset, int origin);
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t GetPosition();
    std::uint32_t SeekToTime(std::uint32_t time);

private:
    RecordingServices m_services;
    std::vector<std::unique_ptr<CRecordingFile>> m_files;
    int m_currentIndex = -1;
    CRecordingFile* m_current = nullptr;
    std::uint32_t m_lastFrameTime = 0;
};

} // namespace qarn::clarifex
