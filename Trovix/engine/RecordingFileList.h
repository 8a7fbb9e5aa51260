#pragma once
// The day's recordings of one channel in order of their start, with the
// span each covers, and the reading primitives the engine's reader thread
// uses on the one file open at a time.

#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/SearchTime.h"
#include "Viewer/common/RawFile.h"
#include "Viewer/playback/RecordParser.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::trovix {

struct RecordingFileEntry {
    uint32_t start = 0; // ms of day of the first picture
    uint32_t end = 0;
    uint32_t filePropertyOffset = 0;
    uint32_t indexObjectOffset = 0;
    uint32_t indexBlockOffset = 0; // 0: the file has no index block
    uint8_t version = 0; // how its packets carry the fragment fields
    std::string path;
};

// ms of day from the name's HHMMSS, one less for a "D" or "d" file (so that it
// sorts before the plain file of the same start).
uint32_t ParseFileStartTime(const std::string& path);

// Whether the character after HHMMSS and the two channel digits is "D" or
// "d".
bool IsRepeatedHourName(const std::string& path);

// The flags of the engine the list reads and writes.
struct ReaderRequests {
    std::atomic<bool> openNextFile{false};
    std::atomic<bool> seek{false};
    std::atomic<bool> stop{false};
};

class CRecordingFileList {
public:
    // Largest header object read; anything longer is a malformed header.
    static constexpr uint32_t kMaxHeaderObject = 64 * 1024;

    // `parser` reads the header blocks in AddFile; `host` asks the daylight
    // question and shows the scan's progress.
    CRecordingFileList(ISearchHost& host, CRecordParser& parser);

    void SetRequestFlags(ReaderRequests& requests) { m_requests = &requests; }

    // 0 when the file cannot be opened; 1 otherwise, also when it was not
    // added (malformed header block, no length).
    int AddFile(const std::string& path);
    void Clear() { m_entries.clear(); }
    const std::vector<RecordingFileEntry>& Entries() const { return m_entries; }

    // The entry holding `time`, else the next after a gap; -1 past the last.
    // Between overlapping entries the daylight question decides.
    int FindFileIndex(uint32_t time);

    int OpenFile(int index);
    void CloseFile() { m_file.Close(); }
    // Origin 0 from the beginning, 1 from the current position; 0 on failure.
    int Seek(uint32_t offset, int origin);
    uint32_t Position() const { return m_file.GetPosition(); }
    uint32_t FileLength() const { return m_file.GetLength(); }

    // One header record into `buffer` (tag and length, and the body for the
    // objects that carry one): 1 or -1.
    int ReadHeaderObject(std::vector<uint8_t>& buffer);
    // One media packet: 1, or -1 at the end of the file's data (the
    // next-file request is then set). A damaged stretch (a head that cannot
    // be a packet, or data that stops before the file's span is over) is
    // skipped to the next whole key frame after it, and the host is told.
    int ReadPacket(std::vector<uint8_t>& buffer);
    // The next key packet (its first fragment) from the current position;
    // the file is left after it. 1 or -1.
    int FindNextKeyPacket(uint32_t& offset, uint32_t& time);
    // The key packet to start `time` from: 1 found, -1 not, 0 open failure.
    // inOpenFile: in the open file, with its index block at indexOffset;
    // otherwise in the entry's file, opened privately.
    int FindPositionForTime(uint32_t time, uint32_t indexOffset, bool inOpenFile, int& outIndex, uint32_t& outOffset);

    int CurrentIndex() const { return m_current; }
    uint32_t CurrentStart() const { return m_currentStart; }
    bool CurrentRepeatedHour() const { return m_repeatedHour; }
    bool PreviousRepeatedHour() const { return m_previousRepeatedHour; }
    uint32_t LastPacketOffset() const { return m_lastPacketOffset; }

private:
    static int ReadHeaderRecord(CRawFile& file, std::vector<uint8_t>& buffer);
    static int ReadPacketRecord(CRawFile& file, std::vector<uint8_t>& buffer);
    bool ReadEntry(CRawFile& file, const std::string& path, RecordingFileEntry& entry);
    bool FileLength(CRawFile& file, const std::string& path, uint32_t& length);
    int SearchPosition(CRawFile& file, uint32_t time, uint32_t indexOffset, const RecordingFileEntry& entry,
                       uint32_t& outOffset);
    int ScanForKeyPacket(CRawFile& file, uint32_t time, const RecordingFileEntry& entry, uint32_t& outOffset);
    int NextKeyPacket(CRawFile& file, uint8_t version, uint32_t& offset, uint32_t& time);
    bool PlausibleHead(const uint8_t* bytes, uint64_t offset, uint64_t dataEnd, uint32_t notBefore,
                       uint32_t& length, uint32_t& time) const;
    bool IsResumePoint(const std::vector<uint8_t>& window, uint64_t windowStart, uint64_t offset, uint64_t dataEnd,
                       uint32_t notBefore) const;
    bool IsDamage(const std::vector<uint8_t>& record, uint32_t at, bool read) const;
    bool SkipDamage(uint32_t damagedAt);
    uint64_t DataEnd() const;
    uint32_t Span() const;
    void SetNextFile(bool value);
    bool Stopping() const;

    ISearchHost& m_host;
    CRecordParser& m_parser;
    ReaderRequests* m_requests = nullptr;
    std::vector<RecordingFileEntry> m_entries;
    CRawFile m_file;
    int m_current = -1;
    uint32_t m_currentStart = 0;
    uint32_t m_lastPacketOffset = 0;
    uint32_t m_lastStamp = 0; // of the last whole packet read since the last seek
    bool m_repeatedHour = false;
    bool m_previousRepeatedHour = false;
};

} // namespace qarn::trovix
