/*
 * Opens a recording, checks its header block and gives the export its index entries and raw
 * packets. Open keeps the header in m_header, lets WalkObjects note where each object starts, and
 * feeds a copy to the demuxer, whose video guid the index loader needs later; so Open must succeed
 * before LoadIndex, ScanIndex or ReadPacket. Packets go through a read-ahead reader made at the
 * first request, over the same file the index is read from. PacketPayloadOffset works on the bytes
 * ReadPacket returns.
 */
#include "Viewer/export/ExportRecording.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfReadAhead.h"

#include <algorithm>

namespace qarn::exporting {

namespace {

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

ExportRecording::ExportRecording(IQsfFrameSink* frames, IQsfAudioSink* audio)
    : m_frames(frames), m_audio(audio)
{
}

ExportResult ExportRecording::Open(const std::string& path, bool repeatedHour, std::string* missing)
{
    Close();
    if (!m_file.Open(path))
        return kNoRecording;
    m_path = path;
    uint8_t head[8];
    if (m_file.Read(head, 8) != 8 || Le32(head) != qsf::kTagFileHeader)
        return kDataEnded;
    // The length counts the 8 bytes already read. The smallest accepted value, 32, is this head
    // plus the heads of the three required objects; the upper limit bounds the memory taken below.
    const uint32_t length = Le32(head + 4);
    // The data object's head must follow the header block inside the file.
    if (length < 8 + 3 * 8 || length > kMaxHeaderBlock || uint64_t(length) + 8 > FileLength())
        return kDataEnded;
    m_header.assign(head, head + 8);
    m_header.resize(length);
    if (m_file.Read(m_header.data() + 8, static_cast<int>(length - 8)) != static_cast<int>(length - 8))
        return kDataEnded;
    if (const ExportResult walked = WalkObjects(missing); walked != 0)
        return walked;
    m_demux.Reset();
    m_demux.Open(m_frames, m_audio, nullptr);
    m_demux.SetRepeatedHourFile(repeatedHour);
    std::vector<uint8_t> copy = m_header; // the parser works in place
    int packetResult = 0;
    m_demux.Feed(copy.data(), copy.size(), &packetResult, 0);
    m_demux.ComputeStartTime();
    return 0;
}

ExportResult ExportRecording::WalkObjects(std::string* missing)
{
    m_objects = {};
    const size_t size = m_header.size();
    // Objects are expected in one fixed order, starting right behind the 8-byte head. An object of
    // length 60 at 8 puts the next one at 68.
    size_t at = 8;
    // 1: the object is there; 0: another object (or none) is there, the
    // position stays; -1: the object's length leaves the block.
    auto next = [&](uint32_t tag, size_t& slot, size_t minLength) -> int {
        if (at + 8 > size || Le32(&m_header[at]) != tag)
            return 0;
        const uint32_t objectLength = Le32(&m_header[at + 4]);
        // The object's head is known to fit here, so size - at cannot wrap below zero. The minimum
        // length also makes sure that the position moves on.
        if (objectLength < minLength || objectLength > size - at)
            return -1;
        slot = at;
        at += objectLength;
        return 1;
    };
    struct Step {
        uint32_t tag;
        size_t* slot;
        size_t minLength;
        const char* missingMessage; // null: optional
    } const steps[] = {
        {qsf::kTagFileProperty, &m_objects.fileProperty, 8 + 1, "File Property Object Error!!!"},
        {qsf::kTagVideoProperty, &m_objects.videoProperty, 30, "Video Property Object Error!!!"},
        {qsf::kTagAudioProperty, &m_objects.audioProperty, 8, nullptr},
        {qsf::kTagIndexObject, &m_objects.indexObject, 12, "IFrame Index Object Error!!!"},
        {qsf::kTagAuxIndexObject, &m_objects.auxObject, 12, nullptr},
    };
    for (const Step& step : steps) {
        const int found = next(step.tag, *step.slot, step.minLength);
        // A bad length is an error even for an optional object, since the place of the next one is
        // then unknown. An absent optional object leaves the position alone, and the next step
        // tests the same bytes.
        if (found < 0)
            return kDataEnded;
        if (found == 0 && step.missingMessage) {
            if (missing)
                *missing = step.missingMessage;
            return kAbandoned;
        }
    }
    // The file property must hold the duration field of its version.
    const size_t durationAt = qsf::DurationFileOffset(Version()) - 8;
    // The file property is the first object and starts at 8, so taking 8 off the file offset gives
    // the field's place inside the object. The field's 4 bytes must fit as well: for a file offset
    // of 40 the object needs at least 36 bytes.
    if (Le32(&m_header[m_objects.fileProperty + 4]) < durationAt + 4)
        return kDataEnded;
    return 0;
}

uint8_t ExportRecording::Version() const
{
    return m_objects.fileProperty == HeaderObjects::kNone ? 0 : m_header[m_objects.fileProperty + 8];
}

void ExportRecording::Close()
{
    // The reader works on m_file, so it goes before the file is closed.
    m_reader.reset();
    // A length left from this file would let Reaches accept offsets beyond the end of the next
    // one.
    m_lengthSeen = 0;
    m_file.Close();
    m_path.clear();
    m_header.clear();
    m_objects = {};
    m_index.clear();
    m_demux.Reset();
}

void ExportRecording::LoadIndex()
{
    ReadIndex(false);
}

void ExportRecording::ScanIndex()
{
    ReadIndex(true);
}

void ExportRecording::ReadIndex(bool scan)
{
    m_index.clear();
    if (!m_file.IsOpen())
        return;
    QsfReadAhead reader(m_file);
    QsfIndexLoader loader(reader, m_path, HeaderLength() + 8, FileLength(), m_demux.Objects().videoProperty.guid,
                          [] { return false; });
    QsfIndex index;
    if (scan)
        loader.Rebuild(index);
    else
        index = loader.Load(true);
    KeepIndex(index);
    // The index was read through a second reader and KeepIndex rewinds the file, so the packet
    // reader can no longer rely on the file position it left.
    if (m_reader)
        m_reader->Discard();
}

void ExportRecording::KeepIndex(const QsfIndex& index)
{
    const uint32_t firstPacket = HeaderLength() + 8;
    // The count stored in the index may exceed the entries present, so the smaller one limits the
    // loop.
    const size_t count = std::min<size_t>(index.count, index.entries.size());
    for (size_t i = 0; i < count; ++i) {
        const QsfIndexEntry& e = index.entries[i];
        // Keeps entries whose 8-byte packet head lies between the first packet and the end of the
        // file. With a header of 500 bytes the first packet is at 508; in a file of 10000 bytes,
        // 9992 is the last offset kept.
        if (e.offset >= firstPacket && uint64_t(e.offset) + 8 <= FileLength())
            m_index.push_back(e);
    }
    m_file.SeekToBegin();
}

int ExportRecording::FindIndexFrom(SlotTime t, SlotTime base) const
{
    const int count = static_cast<int>(m_index.size());
    // Entry times count from base, and a time before it would wrap in the subtraction below. An
    // empty index gives 0 too, so the caller has to check for entries before using the result.
    if (count < 2 || t < base)
        return 0;
    const uint32_t r = t - base;
    // Finds the last entry not later than t, given ascending times. For entries at 0, 1000 and
    // 2000, a distance of 1500 gives 1, 2000 gives 2, and anything later gives 2 as well.
    for (int i = 1; i < count; ++i) {
        if (r == m_index[i].time)
            return i;
        if (r < m_index[i].time)
            return i - 1;
    }
    return count - 1;
}

int ExportRecording::FindIndexForTime(SlotTime t) const
{
    return FindIndexFrom(t, StartTime());
}

bool ExportRecording::Reaches(uint64_t end)
{
    // The length is asked for again only when the end lies beyond what was last seen, which spares
    // a query per packet and still notices a file that has grown.
    if (end > m_lengthSeen)
        m_lengthSeen = FileLength();
    return end <= m_lengthSeen;
}

bool ExportRecording::ReadPacket(uint64_t offset, std::vector<uint8_t>& packet, PacketHead* head)
{
    if (!Reaches(offset + 8))
        return false;
    if (!m_reader) {
        m_reader = std::make_unique<QsfReadAhead>(m_file);
        m_reader->Discard(); // the header reads moved the file
    }
    m_reader->Seek(offset);
    uint8_t bytes[8];
    if (m_reader->Read(bytes, 8) != 8)
        return false;
    qarn::ByteReader r(bytes, 8);
    PacketHead h;
    h.length = r.U16();
    h.flags = r.U8();
    h.timeStamp = r.U32();
    h.fragmentByte = r.U8();
    // The length includes the head, so offset + length is the end of the packet.
    if (h.length < qsf::kMinPacketHeaderSize || !Reaches(offset + h.length))
        return false;
    packet.assign(bytes, bytes + 8);
    packet.resize(h.length);
    if (h.length > 8 && m_reader->Read(packet.data() + 8, h.length - 8) != size_t(h.length - 8))
        return false;
    // The head is filled only on success, whereas packet may already be changed when the read
    // above fails.
    if (head)
        *head = h;
    return true;
}

bool PacketPayloadOffset(const std::vector<uint8_t>& packet, size_t* offset)
{
    const size_t size = packet.size();
    if (size < 3)
        return false;
    // Skips the 2 length bytes, then 5 bytes, or 10 when a bit of 0x60 is set in the flags, so p
    // becomes 7 or 12.
    size_t p = 2 + ((packet[2] & 0x60) ? 10 : 5);
    auto u16 = [&](size_t at) { return size_t(packet[at]) | size_t(packet[at + 1]) << 8; };
    if (p >= size)
        return false;
    // With p at 7, a 1 here leads to 10; lengths of 6 and 3 then move p to 18 and 22. Any other
    // value moves it to 8 only.
    if (packet[p] == 1) {
        p += 3;
        if (p + 2 > size)
            return false;
        p += u16(p) + 2;
        if (p + 2 > size)
            return false;
        p += u16(p) + 1;
    } else {
        p += 1;
    }
    if (p >= size)
        return false;
    // One more counted field comes before the payload: a 4 at position 8 puts the payload at 13.
    // Ending exactly at the packet's size is allowed and means an empty payload.
    p += size_t(packet[p]) + 1;
    if (p > size)
        return false;
    *offset = p;
    return true;
}

} // namespace qarn::exporting
