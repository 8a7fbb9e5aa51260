/*
 * Keeps a list of recordings with their start, end and index offset, and reads headers and packets
 * from the one that is open. AddFile fills the list from the file headers, OpenFile makes an entry
 * current, FindPositionForTime finds an offset to pass to Seek, and ReadPacket reads on from
 * there. The stamp of the last packet read helps to tell a damaged stretch from the end of the
 * data, after which reading resumes at a later key frame. Through m_requests, running out of
 * packets asks for the next file, and a stop request ends the key frame searches early.
 */
#include "Trovix/engine/RecordingFileList.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfIndex.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qarn::trovix {

namespace {

// Either kind of slash ends the folder part; a path without one is returned whole.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How far past a damaged stretch a key frame is looked for.
constexpr uint64_t kResyncScanLimit = 4u << 20;
// A packet this far past the file's span is damage, not the recorder's last
// seconds.
constexpr uint32_t kFarPastSpanMs = 60000;
// How much earlier than the packet before it a packet may be stamped.
constexpr uint32_t kStampSlackMs = 1000;
constexpr uint32_t kPacketHead = 8; // length, flags, time stamp, first fragment byte
// The length field of a packet has 16 bits, so no packet is longer than this.
constexpr uint32_t kLargestPacket = 0xFFFF;

// Reading the position back shows whether the seek arrived. An offset equal to the file's length
// is accepted, one beyond it is not.
bool SeekTo(CRawFile& file, uint32_t offset)
{
    file.Seek(static_cast<int32_t>(offset), CRawFile::kBegin);
    return file.GetPosition() == offset && offset <= file.GetLength();
}

// A short read counts as a failure, and a count of 0 succeeds without touching the file.
bool ReadExact(CRawFile& file, void* buffer, uint32_t count)
{
    return count == 0 || file.Read(buffer, static_cast<int>(count)) == static_cast<int>(count);
}

// The time stamp of the last whole packet: the file header, its block
// skipped, then packets walked by their length.
bool ScanLastTimeStamp(CRawFile& file, uint32_t& last)
{
    uint8_t head[8];
    if (!SeekTo(file, 0) || !ReadExact(file, head, 8))
        return false;
    qarn::ByteReader r(head, 8);
    if (r.U32() != qsf::kTagFileHeader)
        return false;
    // Kept in 64 bits so that adding lengths near the 4 GB limit cannot wrap to the front of the
    // file.
    uint64_t position = 8 + uint64_t(r.U32());
    bool found = false;
    uint8_t packet[7];
    while (position + 7 <= file.GetLength() && SeekTo(file, uint32_t(position)) && ReadExact(file, packet, 7)) {
        qarn::ByteReader p(packet, 7);
        const uint16_t length = p.U16();
        p.U8();
        const uint32_t time = p.U32();
        // A packet cut off by the end of the file ends the walk, and the stamp before it stands. A
        // length below 7 must stop it too: a length of 0 would read the same place for ever.
        if (length < 7 || position + length > file.GetLength())
            break;
        last = time;
        found = true;
        position += length;
    }
    return found;
}

bool ReadSidecarLastTime(const std::string& path, uint32_t& time)
{
    CRawFile sidecar;
    if (!sidecar.Open(QsfSidecarPath(path)) || sidecar.GetLength() < 4)
        return false;
    uint8_t bytes[4];
    if (!SeekTo(sidecar, sidecar.GetLength() - 4) || !ReadExact(sidecar, bytes, 4))
        return false;
    qarn::ByteReader r(bytes, 4);
    time = r.U32();
    return true;
}

} // namespace

// Takes the start from the six digits hhmmss that begin the file's name. A name without them gives
// 0.
uint32_t ParseFileStartTime(const std::string& path)
{
    const std::string name = FileName(path);
    if (name.size() < 6)
        return 0;
    for (int i = 0; i < 6; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
    }
    auto two = [&](int at) { return uint32_t((name[at] - '0') * 10 + (name[at + 1] - '0')); };
    const uint32_t start = TimeOfDay(two(0), two(2), two(4));
    // A file of the repeated hour starts one unit earlier than its name says, which sets it apart
    // from a file with the same digits. A start of 0 is left alone, since the unsigned value would
    // wrap.
    return IsRepeatedHourName(path) && start > 0 ? start - 1 : start;
}

bool IsRepeatedHourName(const std::string& path)
{
    const std::string name = FileName(path);
    // Recorders write either case.
    return name.size() > 8 && (name[8] == 'D' || name[8] == 'd');
}

CRecordingFileList::CRecordingFileList(ISearchHost& host, CRecordParser& parser) : m_host(host), m_parser(parser) {}

// Returns 0 just when the file cannot be opened. A file that opens but has an unusable header also
// gives 1, yet adds no entry, so the result does not show that the list has grown.
int CRecordingFileList::AddFile(const std::string& path)
{
    CRawFile file;
    if (!file.Open(path))
        return 0;
    RecordingFileEntry entry;
    if (ReadEntry(file, path, entry))
        m_entries.push_back(std::move(entry));
    m_parser.Clear();
    return 1;
}

// Walks the header objects up to the header's end and notes the offsets needed later. The entry is
// usable only when this returns true, because offsets may already be filled in when a later object
// fails.
bool CRecordingFileList::ReadEntry(CRawFile& file, const std::string& path, RecordingFileEntry& entry)
{
    m_parser.Reset(1);
    bool headerSeen = false;
    std::vector<uint8_t> record;
    for (;;) {
        // The position is taken before the read, so that a stored offset points at the object's
        // tag.
        const uint32_t at = file.GetPosition();
        if (ReadHeaderRecord(file, record) != 1)
            return false;
        uint32_t kind = 0;
        m_parser.ParseRecordingRecord(record.data(), record.size(), kind);
        if (kind == qsf::kTagFileHeader) {
            // An object that comes before the file header marks a file of another kind, and the
            // walk gives up.
            headerSeen = true;
        } else if (kind == qsf::kKindUnknown || kind == qsf::kKindPacket || !headerSeen) {
            return false;
        } else if (kind == qsf::kTagFileProperty) {
            entry.filePropertyOffset = at;
        } else if (kind == qsf::kTagIndexObject) {
            entry.indexObjectOffset = at;
            entry.indexBlockOffset = m_parser.IndexObject().value;
        } else if (kind == qsf::kTagHeaderEnd) {
            ReadPacketRecord(file, record);
            break;
        }
    }
    const QsfFileProperty& p = m_parser.FileProperty();
    uint32_t length = 0;
    // The tag check catches a header that ended without a file property object.
    if (p.tag != qsf::kTagFileProperty || !FileLength(file, path, length))
        return false;
    entry.version = p.version;
    entry.start = TimeOfDay(p.hour, p.minute, p.second);
    // The end is the start plus the length, on the same scale as the times that FindFileIndex
    // compares.
    entry.end = entry.start + length;
    entry.path = path;
    return true;
}

// Tries the cheapest source first: the duration in the header, then the last time in the sidecar
// index, then a walk over the whole file. A 0 from either of the first two means unknown and moves
// on to the next.
bool CRecordingFileList::FileLength(CRawFile& file, const std::string& path, uint32_t& length)
{
    length = m_parser.FileProperty().duration;
    if (length != 0)
        return true;
    // The sidecar index of any case of name; the recording itself is only
    // read.
    if (ReadSidecarLastTime(path, length) && length != 0)
        return true;
    return ScanLastTimeStamp(file, length);
}

// Expects the entries in order of their start. A time in a gap between two files, or before the
// first, gives the file that follows; a time after the last end gives -1.
int CRecordingFileList::FindFileIndex(uint32_t time)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const RecordingFileEntry& e = m_entries[i];
        if (time < e.start)
            return int(i);
        if (time > e.end)
            continue;
        // When the next file covers the time as well, as with the hour repeated at a clock change,
        // the time alone cannot decide and the host is asked. An answer of 1 takes the earlier
        // entry.
        const bool overlapsNext = i + 1 < m_entries.size() && m_entries[i + 1].start <= time && time <= m_entries[i + 1].end;
        if (!overlapsNext)
            return int(i);
        return m_host.AskDaylight() == 1 ? int(i) : int(i + 1);
    }
    return -1;
}

int CRecordingFileList::OpenFile(int index)
{
    CloseFile();
    if (index < 0 || size_t(index) >= m_entries.size())
        return 0;
    m_current = index;
    m_currentStart = m_entries[index].start;
    // Saved before m_repeatedHour is overwritten, so that the reader can still ask about the file
    // before.
    m_previousRepeatedHour = m_repeatedHour;
    m_repeatedHour = IsRepeatedHourName(m_entries[index].path);
    m_lastStamp = 0;
    // The flag is set again on opening and cleared by the first header or packet read.
    SetNextFile(true);
    return m_file.Open(m_entries[index].path);
}

int CRecordingFileList::Seek(uint32_t offset, int origin)
{
    if (!m_file.IsOpen())
        return 0;
    // After a jump the old stamp says nothing about the new place. Kept after a jump back, it
    // would make SkipDamage refuse key frames as too early.
    m_lastStamp = 0;
    // Origin 1 counts from the current position, any other value from the start of the file. The
    // sum is made in 64 bits so that a large step is refused and does not wrap.
    const uint64_t target = origin == 1 ? uint64_t(m_file.GetPosition()) + offset : offset;
    return target <= m_file.GetLength() && SeekTo(m_file, uint32_t(target)) ? 1 : 0;
}

int CRecordingFileList::ReadHeaderObject(std::vector<uint8_t>& buffer)
{
    SetNextFile(false);
    return ReadHeaderRecord(m_file, buffer);
}

// Returns 1 with a whole packet in the buffer, or -1 when no more can be read, in which case the
// next file is asked for. Damage is skipped at most once per call, since the place SkipDamage
// finds has already been checked.
int CRecordingFileList::ReadPacket(std::vector<uint8_t>& buffer)
{
    SetNextFile(false);
    const uint32_t at = m_file.GetPosition();
    bool read = ReadPacketRecord(m_file, buffer) == 1;
    if (IsDamage(buffer, at, read))
        read = SkipDamage(at) && ReadPacketRecord(m_file, buffer) == 1;
    if (!read) {
        SetNextFile(true);
        return -1;
    }
    // Counted back from the position after the read, because skipping damage may have moved the
    // packet away from `at`.
    m_lastPacketOffset = m_file.GetPosition() - static_cast<uint32_t>(buffer.size());
    if (buffer.size() >= qsf::kShortHeadSize)
        m_lastStamp = buffer[3] | buffer[4] << 8 | buffer[5] << 16 | uint32_t(buffer[6]) << 24;
    return 1;
}

// Packets end where the index block begins. An offset of 0 or one outside the file means that
// there is no usable block, and the file's length is taken.
uint64_t CRecordingFileList::DataEnd() const
{
    const uint64_t length = m_file.GetLength();
    if (m_current < 0)
        return length;
    const uint32_t block = m_entries[m_current].indexBlockOffset;
    return block != 0 && block < length ? block : length;
}

uint32_t CRecordingFileList::Span() const
{
    return m_current < 0 ? 0 : m_entries[m_current].end - m_entries[m_current].start;
}

// A packet read (or a read that failed) at `at` is damage when its head
// cannot be a packet of this file, or when the data stops before the file's
// span is over with bytes still to come. The file's last seconds, its index
// block and a recorder's growing end are not.
bool CRecordingFileList::IsDamage(const std::vector<uint8_t>& record, uint32_t at, bool read) const
{
    if (m_current < 0 || at < kPacketHead)
        return false;
    const uint64_t dataEnd = DataEnd();
    if (at >= dataEnd)
        return false;
    const uint32_t span = Span();
    // With a span of 60000 ms, a read that fails after stamp 58000 is damage, but after 59500 it
    // is the ordinary end.
    if (!read)
        return span > kStampSlackMs && m_lastStamp + kStampSlackMs < span;
    if (record.size() < kPacketHead)
        return true;
    qarn::ByteReader r(record.data(), kPacketHead);
    r.U16();
    const uint8_t flags = r.U8();
    const uint32_t stamp = r.U32();
    // A head shorter than its flags call for, a stamp far past the span, or a packet that runs
    // into the index block cannot belong to this file.
    return record.size() < qsf::MinPacketHeaderSize(flags, m_entries[m_current].version)
        || stamp > span + kFarPastSpanMs || at + record.size() > dataEnd;
}

// Reads length and stamp from eight bytes and tests them against the file's limits. Both outputs
// are set even when the answer is false, so they mean something only after true.
bool CRecordingFileList::PlausibleHead(const uint8_t* bytes, uint64_t offset, uint64_t dataEnd, uint32_t notBefore,
                                       uint32_t& length, uint32_t& time) const
{
    qarn::ByteReader r(bytes, kPacketHead);
    length = r.U16();
    const uint8_t flags = r.U8();
    time = r.U32();
    return length >= qsf::MinPacketHeaderSize(flags, m_entries[m_current].version) && offset + length <= dataEnd
        && time <= Span() + kStampSlackMs && time >= notBefore;
}

// A whole video packet that begins a key frame, followed by another whole
// packet (or the end of the data), so that a chance pattern in the damage is
// not taken for one.
bool CRecordingFileList::IsResumePoint(const std::vector<uint8_t>& window, uint64_t windowStart, uint64_t offset,
                                       uint64_t dataEnd, uint32_t notBefore) const
{
    // `offset` counts from the start of the file, `in` from the start of the window.
    const uint64_t in = offset - windowStart;
    if (in + kPacketHead > window.size())
        return false;
    const uint8_t* head = window.data() + in;
    const uint8_t flags = head[2];
    if ((flags & qsf::kPacketStreamMask) != 0 || !(flags & qsf::kPacketKeyFrame))
        return false;
    uint32_t length = 0;
    uint32_t time = 0;
    if (!PlausibleHead(head, offset, dataEnd, notBefore, length, time))
        return false;
    if (flags & qsf::kPacketFragmented) {
        // The eight bytes checked so far end before head[8], where wide versions keep the fragment
        // number, so the window must hold the full header first.
        if (in + qsf::MinPacketHeaderSize(flags, m_entries[m_current].version) > window.size())
            return false;
        const bool wide = m_entries[m_current].version >= qsf::kVersionWideFragments;
        const uint8_t fragment = wide ? head[8] : (head[7] & 0x0F);
        if (fragment != 0)
            return false;
    }
    // PlausibleHead has made sure that this is not past dataEnd. A packet ending exactly there has
    // no follower to check.
    const uint64_t next = offset + length;
    if (next == dataEnd)
        return true;
    if (next - windowStart + kPacketHead > window.size())
        return false;
    uint32_t nextLength = 0;
    uint32_t nextTime = 0;
    // The follower may be stamped up to a second earlier: after a key frame at 5000 ms, 4000 is
    // accepted and 3999 is not.
    return PlausibleHead(window.data() + (next - windowStart), next, dataEnd,
                         time > kStampSlackMs ? time - kStampSlackMs : 0, nextLength, nextTime);
}

// Moves the reading to the next whole key frame after the damage at
// `damagedAt`, and tells the host what was skipped; false when nothing
// readable follows within reach.
bool CRecordingFileList::SkipDamage(uint32_t damagedAt)
{
    const uint64_t dataEnd = DataEnd();
    // The search starts one byte further on, as the packet at damagedAt itself has been found bad.
    const uint64_t windowStart = uint64_t(damagedAt) + 1;
    const uint64_t scanEnd = std::min<uint64_t>(dataEnd, windowStart + kResyncScanLimit);
    std::vector<uint8_t> window;
    if (windowStart < dataEnd) {
        // The window reaches one largest packet and one head beyond the last offset tried, so that
        // the follower of a candidate near scanEnd can still be examined.
        window.resize(std::min<uint64_t>(dataEnd, scanEnd + kLargestPacket + kPacketHead) - windowStart);
        if (!SeekTo(m_file, uint32_t(windowStart)))
            window.clear();
        // Cut down to what was really read; a failed read leaves an empty window, in which no
        // candidate is found.
        window.resize(std::max(0, m_file.Read(window.data(), static_cast<int>(window.size()))));
    }
    const uint32_t notBefore = m_lastStamp > kStampSlackMs ? m_lastStamp - kStampSlackMs : 0;
    // 0 can stand for "not found" because IsDamage reports nothing in the first bytes of a file.
    uint64_t resume = 0;
    for (uint64_t offset = windowStart; resume == 0 && offset < scanEnd && !Stopping(); ++offset)
        if (IsResumePoint(window, windowStart, offset, dataEnd, notBefore))
            resume = offset;
    const std::string name = FileName(m_entries[m_current].path);
    char text[320];
    if (resume == 0 || !SeekTo(m_file, uint32_t(resume))) {
        std::snprintf(text, sizeof text, "%s: damaged at byte %u, nothing readable after it", name.c_str(),
                      damagedAt);
        m_host.NoteSkippedDamage(text);
        return false;
    }
    const uint8_t* head = window.data() + (resume - windowStart);
    const uint32_t time = head[3] | head[4] << 8 | head[5] << 16 | uint32_t(head[6]) << 24;
    std::snprintf(text, sizeof text, "%s: damaged at byte %u, skipped %llu bytes to the key frame at %u ms",
                  name.c_str(), damagedAt, static_cast<unsigned long long>(resume - damagedAt), time);
    m_host.NoteSkippedDamage(text);
    return true;
}

int CRecordingFileList::ReadHeaderRecord(CRawFile& file, std::vector<uint8_t>& buffer)
{
    buffer.resize(qsf::kObjectHeadSize);
    if (!ReadExact(file, buffer.data(), qsf::kObjectHeadSize))
        return -1;
    qarn::ByteReader r(buffer.data(), buffer.size());
    const uint32_t tag = r.U32();
    const uint32_t length = r.U32();
    // These two are returned as a bare head. The length in a file header spans the block of
    // objects behind it, which the following calls read one at a time.
    if (tag == qsf::kTagFileHeader || tag == qsf::kTagHeaderEnd)
        return 1;
    // The upper limit keeps a damaged length from asking for a huge buffer, and the lower one
    // keeps the subtraction below from wrapping.
    if (length < qsf::kObjectHeadSize || length > kMaxHeaderObject)
        return -1;
    buffer.resize(length);
    return ReadExact(file, buffer.data() + qsf::kObjectHeadSize, length - qsf::kObjectHeadSize) ? 1 : -1;
}

int CRecordingFileList::ReadPacketRecord(CRawFile& file, std::vector<uint8_t>& buffer)
{
    buffer.resize(2);
    if (!ReadExact(file, buffer.data(), 2))
        return -1;
    // The length includes its own two bytes, so 2 is the smallest that makes sense.
    const uint32_t length = buffer[0] | buffer[1] << 8;
    if (length < 2)
        return -1;
    buffer.resize(length);
    return ReadExact(file, buffer.data() + 2, length - 2) ? 1 : -1;
}

int CRecordingFileList::FindNextKeyPacket(uint32_t& offset, uint32_t& time)
{
    // With no file open the wide fragment layout is assumed.
    const uint8_t version = m_current >= 0 ? m_entries[m_current].version : qsf::kVersionWideFragments;
    return NextKeyPacket(m_file, version, offset, time);
}

// A key packet starts a frame when it is not a fragment, or is the first
// one; the fragment index is where the file's version puts it.
int CRecordingFileList::NextKeyPacket(CRawFile& file, uint8_t version, uint32_t& offset, uint32_t& time)
{
    constexpr uint32_t kHead = 9; // length, flags, time stamp, two fragment bytes
    uint8_t head[kHead];
    for (;;) {
        if (Stopping())
            return -1;
        const uint32_t at = file.GetPosition();
        if (!ReadExact(file, head, 2))
            return -1;
        const uint32_t length = head[0] | head[1] << 8;
        // Zero words between packets are stepped over two bytes at a time.
        if (length == 0)
            continue;
        if (length < kHead || !ReadExact(file, head + 2, kHead - 2))
            return -1;
        qarn::ByteReader r(head, kHead);
        r.U16();
        const uint8_t flags = r.U8();
        const uint32_t stamp = r.U32();
        const uint8_t first = r.U8();
        const uint8_t second = r.U8();
        const uint8_t fragment = version >= qsf::kVersionWideFragments ? second : (first & 0x0F);
        const bool starts = (flags & qsf::kPacketKeyFrame) && (!(flags & qsf::kPacketFragmented) || fragment == 0);
        // Seeking first means that a key packet cut off by the end of the file is not reported. It
        // also leaves the file behind the packet found, so the caller has to seek back to `offset`
        // to read it.
        if (!SeekTo(file, at + length))
            return -1;
        if (starts) {
            offset = at;
            time = stamp;
            return 1;
        }
    }
}

int CRecordingFileList::FindPositionForTime(uint32_t time, uint32_t indexOffset, bool inOpenFile, int& outIndex,
                                            uint32_t& outOffset)
{
    // Searching the open file moves its reading position. Otherwise the file is opened a second
    // time, the current one stays where it is, and the entry's own index offset replaces the one
    // passed in.
    if (inOpenFile) {
        if (!m_file.IsOpen() || m_current < 0)
            return -1;
        outIndex = m_current;
        return SearchPosition(m_file, time, indexOffset, m_entries[m_current], outOffset);
    }
    const int index = FindFileIndex(time);
    if (index < 0)
        return -1;
    CRawFile file;
    if (!file.Open(m_entries[index].path))
        return -1;
    outIndex = index;
    return SearchPosition(file, time, m_entries[index].indexBlockOffset, m_entries[index], outOffset);
}

int CRecordingFileList::SearchPosition(CRawFile& file, uint32_t time, uint32_t indexOffset,
                                       const RecordingFileEntry& entry, uint32_t& outOffset)
{
    uint8_t head[8];
    if (!SeekTo(file, 0) || !ReadExact(file, head, 8))
        return -1;
    qarn::ByteReader r(head, 8);
    r.U32();
    // Skips the header block, so that a scan begins at the first packet.
    if (!SeekTo(file, 8 + r.U32()))
        return -1;
    // Without an index the packets themselves are searched, which takes longer and shows progress.
    if (indexOffset == 0)
        return ScanForKeyPacket(file, time, entry, outOffset);

    uint8_t block[qsf::kIndexBlockHeadSize];
    if (!SeekTo(file, indexOffset) || !ReadExact(file, block, sizeof block))
        return -1;
    qarn::ByteReader b(block, sizeof block);
    if (b.U32() != qsf::kTagIndexBlock)
        return -1;
    b.U32();
    const uint16_t count = b.U16();
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t bytes[qsf::kIndexEntrySize];
        if (!ReadExact(file, bytes, sizeof bytes))
            return -1;
        qarn::ByteReader e(bytes, sizeof bytes);
        const uint32_t offset = e.U32();
        const uint32_t at = entry.start + e.U32();
        if (at >= time) {
            // Takes the entry before the first one at or after the time, so that decoding begins
            // early enough to reach it. With entries at 0, 5000 and 10000 ms after the start, a
            // search for 7000 gives the one at 5000. The first entry has none before it and is
            // used itself.
            outOffset = i == 0 ? offset : previous;
            return 1;
        }
        previous = offset;
    }
    if (count == 0)
        return -1;
    // A time after the last index entry starts from that entry.
    outOffset = previous;
    return 1;
}

// Picks its key packet by the same rule as the index search. The progress display is closed on
// every way out.
int CRecordingFileList::ScanForKeyPacket(CRawFile& file, uint32_t time, const RecordingFileEntry& entry,
                                         uint32_t& outOffset)
{
    bool any = false;
    uint32_t previous = 0;
    uint32_t offset = 0;
    uint32_t stamp = 0;
    const float span = float(entry.end - entry.start);
    for (;;) {
        if (Stopping()) {
            m_host.CloseScanProgress();
            return -1;
        }
        if (NextKeyPacket(file, entry.version, offset, stamp) != 1)
            break;
        // A packet past the span its header gives (a damaged file) shows 100.
        m_host.ShowScanProgress(span > 0 ? int(std::min(float(stamp) / span, 1.0f) * 100.0f) : 0);
        if (entry.start + stamp >= time) {
            outOffset = any ? previous : offset;
            m_host.ShowScanProgress(100);
            m_host.CloseScanProgress();
            return 1;
        }
        any = true;
        previous = offset;
    }
    m_host.CloseScanProgress();
    // NextKeyPacket gives -1 both for a stop and for the end of the packets, so the stop is
    // checked again before the last key packet is accepted.
    if (Stopping() || !any)
        return -1;
    outOffset = previous;
    return 1;
}

void CRecordingFileList::SetNextFile(bool value)
{
    // Without m_requests the list works alone: no flag is set, and Stopping stays false.
    if (m_requests)
        m_requests->openNextFile = value;
}

bool CRecordingFileList::Stopping() const
{
    return m_requests && m_requests->stop;
}

} // namespace qarn::trovix
