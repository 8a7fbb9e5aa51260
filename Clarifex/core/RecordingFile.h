#pragma once

#include "Viewer/common/RawFile.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfReadAhead.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class QsfFixedKeyStream;

namespace qarn::clarifex {

class DebugMonitorTrace;
class ProgressSink;

// What the post-processing program keeps of a recording's video property.
struct RecordingVideo {
    qsf::Guid guid{};
    std::uint8_t streamNumber = 0;
    std::uint8_t fieldCoding = 0; // 2: field-coded pictures
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t configLength = 0; // first byte of the second text; 0 when it is empty
};

RecordingVideo VideoOf(const QsfVideoProperty& property);

// A frame found by time: its time of day in ms and its first packet's offset.
struct FrameAt {
    std::uint32_t time = 0;
    std::uint32_t offset = 0;
};

// The services a file needs from its program.
struct RecordingServices {
    QsfFixedKeyStream& fixedKey;
    ProgressSink* progress = nullptr;     // shown while an index is built
    DebugMonitorTrace* trace = nullptr;   // the program's diagnostic lines
};

// One recording (Windows path): its start time, duration, video property and
// key-frame index, read by Open, and a read-only handle that the reader
// thread and the user-interface thread share under the file's lock.
class CRecordingFile {
public:
    CRecordingFile(std::string path, RecordingServices services);
    CRecordingFile(const CRecordingFile&) = delete;
    CRecordingFile& operator=(const CRecordingFile&) = delete;

    // False for a path without a "." after its first character.
    bool IsValidPath() const { return m_validPath; }
    bool DFlag() const { return m_dFlag; }

    // Reads the header and the index (from the file, else by a scan), then
    // closes the file. 0 when the file cannot be opened or is not a
    // recording with a video property and an index object.
    int Open();
    void Reopen();
    void Close();
    void Rewind();
    // origin 0 begin, 1 current, 2 end; the new position, 0 when not open.
    std::uint32_t Seek(std::int32_t offset, int origin);
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t GetPosition();
    // Moves to the key frame for the time of day (ms); its time of day, 0
    // when the file is not open or has no index.
    std::uint32_t SeekToTime(std::uint32_t time);

    // The video frame shown at the time of day `time`.
    bool FindFrameAtTime(std::uint32_t time, FrameAt& frame);
    // The next video frame after the packet at `offset`; equal times are
    // pushed 1 ms past `lastTime`. False at the end.
    bool NextFrame(std::uint32_t offset, std::uint32_t lastTime, FrameAt& frame);

    std::uint32_t StartMs() const;
    const std::array<std::uint8_t, 12>& StartRecord() const { return m_start; }
    std::uint32_t Duration() const { return m_duration; }
    std::uint8_t Version() const { return m_version; }
    const RecordingVideo& Video() const { return m_video; }
    // The class may be replaced after opening (decoder selection).
    void SetVideoClass(const qsf::Guid& guid) { m_video.guid = guid; }
    const std::vector<QsfIndexEntry>& Index() const { return m_index; }
    std::uint32_t FirstPacketOffset() const { return m_firstPacket; }
    const std::string& Path() const { return m_path; }

private:
    bool ReadHeader();
    bool ReadHeaderObjects(std::uint32_t fileLength);
    bool FindIndexOffset(std::uint32_t& offset);
    void ScanIndex(std::uint32_t fileLength);
    std::size_t EntryFor(std::uint32_t sinceStart) const;

    std::string m_path;
    RecordingServices m_services;
    bool m_validPath = false;
    bool m_dFlag = false;
    std::mutex m_lock;
    CRawFile m_file;
    QsfReadAhead m_reader{m_file};
    std::array<std::uint8_t, 12> m_start{};
    std::uint32_t m_duration = 0;
    std::uint8_t m_version = 0;
    std::uint32_t m_firstPacket = 0;
    RecordingVideo m_video;
    std::vector<QsfIndexEntry> m_index;
};

} // namespace qarn::clarifex
