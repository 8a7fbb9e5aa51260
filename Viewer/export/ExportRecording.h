#pragma once
// One recording as the export writers read it: the header block (file
// header and header objects, walked and bounds-checked before anything is
// written), the demultiplexer that parsed it, the key-frame index, and
// packet reads checked against the file.

#include "Viewer/common/RawFile.h"
#include "Viewer/export/ExportResult.h"
#include "Viewer/playback/QsfDemux.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/QsfReadAhead.h"
#include "Viewer/playback/SlotTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qarn::exporting {

// Where the header objects lie inside the header block.
struct HeaderObjects {
    static constexpr size_t kNone = ~size_t(0);
    size_t fileProperty = kNone; // required
    size_t videoProperty = kNone; // required
    size_t audioProperty = kNone;
    size_t indexObject = kNone; // required
    size_t auxObject = kNone;
};

// The 8-byte head of a packet.
struct PacketHead {
    uint16_t length = 0;
    uint8_t flags = 0;
    uint32_t timeStamp = 0; // relative to the recording's start
    uint8_t fragmentByte = 0;
};

// Largest header block accepted: far more than any recorder writes.
inline constexpr uint32_t kMaxHeaderBlock = 1u << 20;

class ExportRecording {
public:
    ExportRecording(IQsfFrameSink* frames, IQsfAudioSink* audio);

    // Opens the file and reads its header block: kNoRecording when it cannot
    // be opened, kDataEnded when the header is cut short or its lengths
    // leave the file, kAbandoned when a required object is missing (then
    // `missing` names it). 0 when ready.
    ExportResult Open(const std::string& path, bool repeatedHour, std::string* missing = nullptr);
    void Close();

    const std::string& Path() const { return m_path; }
    CRawFile& File() { return m_file; }
    uint32_t FileLength() const { return m_file.GetLength(); }

    // The file header and objects: L bytes, the data object at offset L.
    const std::vector<uint8_t>& HeaderBlock() const { return m_header; }
    uint32_t HeaderLength() const { return static_cast<uint32_t>(m_header.size()); }
    const HeaderObjects& Objects() const { return m_objects; }
    uint8_t Version() const;

    CQSFDemux& Demux() { return m_demux; }
    SlotTime StartTime() const { return m_demux.GetStartTime(); }

    // Sidecar, index block or scan; entries past the file or inside the
    // header block are dropped.
    void LoadIndex();
    // The index rebuilt by walking the packets, whatever the file carries.
    void ScanIndex();
    const std::vector<QsfIndexEntry>& Index() const { return m_index; }
    // The entry at or before `t`: 0 before the file's start or with at most
    // one entry, the last after the last.
    int FindIndexForTime(SlotTime t) const;
    int FindIndexFrom(SlotTime t, SlotTime base) const;

    // The whole packet at `offset`: false when its head or body is cut off,
    // its length is below the smallest packet header, or it leaves the file.
    bool ReadPacket(uint64_t offset, std::vector<uint8_t>& packet, PacketHead* head = nullptr);

private:
    ExportResult WalkObjects(std::string* missing);
    // Whether the file reaches `end`: the length is asked again only when
    // `end` passes the length last seen (a file being recorded grows).
    bool Reaches(uint64_t end);
    void ReadIndex(bool scan);
    void KeepIndex(const QsfIndex& index);

    CRawFile m_file;
    std::unique_ptr<QsfReadAhead> m_reader; // packet reads, in large blocks
    uint64_t m_lengthSeen = 0;
    std::string m_path;
    std::vector<uint8_t> m_header;
    HeaderObjects m_objects;
    CQSFDemux m_demux;
    IQsfFrameSink* m_frames;
    IQsfAudioSink* m_audio;
    std::vector<QsfIndexEntry> m_index;
};

// The payload offset of a packet as the key-frame splice finds it; false
// when any step leaves the packet.
bool PacketPayloadOffset(const std::vector<uint8_t>& packet, size_t* offset);

} // namespace qarn::exporting
