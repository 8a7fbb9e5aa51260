#pragma once

// The key-frame index of an open recording, and how it is found: a sidecar
// index file beside the recording, the index block inside it, or a scan of
// the packets. Also the repair of a missing duration, written back into the
// file when it is writable.

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfReadAhead.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QsfIndex {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint16_t count = 0;
    std::vector<QsfIndexEntry> entries;
};

// The sidecar index path: the recording path with "inx" for its last three
// characters (names match case-insensitively when the path is resolved).
std::string QsfSidecarPath(const std::string& recordingPath);

// True when the recording is still open for writing somewhere (a read lease
// cannot be taken). Where that cannot be told, false.
bool IsFileBeingWritten(const std::string& path);

// Finds the key-frame entries of a recording that has no index of its own,
// walking its packets from the first, each head giving the length to the
// next: a key-frame packet whose time differs from the last entry's is an
// entry (the camera maker's skipped packets are not). The rebuild scan
// drives it over the whole file at once; a forward reading drives it with
// the heads it reads anyway, and the scan goes on from where that reading
// left the walk.
class QsfIndexScan {
public:
    QsfIndexScan(uint32_t firstPacket, uint32_t fileSize, qsf::Guid videoGuid, QsfIndex& index);

    // The offset of the head the walk takes next.
    uint64_t Next() const { return m_next; }
    bool Done() const { return m_done; }
    // The head at Next(): its first `count` bytes (short head: length, flags,
    // time). A head too short or too small for a packet ends the walk, as
    // does the file's end.
    void Add(const uint8_t* head, size_t count);
    // Walks on through the reader from Next() (the reader's position is
    // moved) until the walk is done, `stopping` says so, or `enough` does.
    void Continue(QsfReadAhead& reader, const std::function<bool()>& stopping,
                  const std::function<bool(const QsfIndex&)>& enough = {});

private:
    // The index's block fields, told by its entries.
    void Describe();

    QsfIndex& m_index;
    uint32_t m_fileSize;
    bool m_maker;
    uint64_t m_next;
    uint32_t m_previousTime;
    bool m_done;
};

class QsfIndexLoader {
public:
    // Room a rebuilt index starts with; it grows beyond when needed.
    static constexpr size_t kRebuildCapacity = 14400;

    // `reader` reads the open recording; `stopping` is polled during scans.
    QsfIndexLoader(QsfReadAhead& reader, const std::string& path, uint32_t firstPacket, uint32_t fileSize,
                   qsf::Guid videoGuid, std::function<bool()> stopping);

    // Sidecar (when asked first), else the index block, else a rebuild.
    QsfIndex Load(bool sidecarFirst);
    bool LoadSidecar(QsfIndex& index);
    bool LoadBlock(QsfIndex& index);
    void Rebuild(QsfIndex& index);

    // The file property's version and duration field; false when the file
    // property is not at offset 8 or is too short.
    bool ReadDurationField(uint8_t& version, uint32_t& duration);
    // Fills in a missing duration from the sidecar or by scanning, and
    // writes a scanned one back when the file opens for writing. Without a
    // file property at offset 8 the duration is scanned and nothing is
    // written. 1 when the duration is known (or the file property is not
    // there), 0 when no complete packet was found.
    int RepairDuration(uint32_t& duration);
    // The last four bytes of the sidecar file.
    bool ReadSidecarLastTime(uint32_t& time);

private:
    uint32_t ScanLastCompleteTime(bool& found);
    void WriteDurationBack(uint8_t version, uint32_t duration);

    QsfReadAhead& m_reader;
    std::string m_path;
    uint32_t m_firstPacket;
    uint32_t m_fileSize;
    qsf::Guid m_videoGuid;
    std::function<bool()> m_stopping;
};
