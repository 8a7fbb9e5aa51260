/*
 * Opens a recording, gathers its header facts and key frame index, and then serves reads, seeks
 * and frame searches. Open closes the file again when it is done, so Reopen must come before the
 * other operations. The searches start from an index entry or a given offset and walk from packet
 * head to packet head. Operations that use the file hold m_lock; helpers such as ReadHeader,
 * ScanIndex and EntryFor take no lock and rely on their caller's.
 */
#include "Clarifex/core/RecordingFile.h"

#include "Clarifex/core/HeaderBlock.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Clarifex/core/PacketHead.h"
#include "Clarifex/core/ProgressSink.h"
#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/RecordParser.h"

#include <algorithm>
#include <cctype>

namespace qarn::clarifex {

namespace {

constexpr std::size_t kPropertyBytes = 54;
constexpr std::size_t kVersionAt = 16;
constexpr std::size_t kStartAt = 25;
constexpr std::uint8_t kLongPropertyFrom = 16; // versions above 15 carry one more word
constexpr std::uint32_t kFileHeaderSize = 8;

} // namespace

RecordingVideo VideoOf(const QsfVideoProperty& p)
{
    // Only the text's first character is kept, or 0 when there is no text.
    const bool text = p.text2.length > 0 && p.text2.text;
    return {p.guid, p.streamNumber, p.fieldCoding, p.width, p.height,
            text ? static_cast<std::uint8_t>(p.text2.text[0]) : std::uint8_t{0}};
}

CRecordingFile::CRecordingFile(std::string path, RecordingServices services)
    : m_path(std::move(path)), m_services(services)
{
    // Without a dot, or with one only at the very start, the path is invalid and Open returns 0.
    // The test also protects the look at the character before the dot. The cast matters because
    // toupper is undefined for negative values.
    const auto dot = m_path.find_last_of('.');
    m_validPath = dot != std::string::npos && dot > 0;
    m_dFlag = m_validPath && std::toupper(static_cast<unsigned char>(m_path[dot - 1])) == 'D';
}

std::uint32_t CRecordingFile::StartMs() const
{
    // Elements 6 to 8 count as hours, minutes and seconds, giving milliseconds since midnight:
    // 10:20:30 is 37230000.
    return m_start[6] * 3600000u + m_start[7] * 60000u + m_start[8] * 1000u;
}

int CRecordingFile::Open()
{
    std::lock_guard lock(m_lock);
    if (!m_validPath || !m_file.Open(m_path))
        return 0;
    m_reader.Discard();
    const std::uint32_t fileLength = m_file.GetLength();
    std::uint32_t indexOffset = 0;
    // The order matters: ReadHeaderObjects sets m_firstPacket, which bounds FindIndexOffset, and
    // the scan needs the version from ReadHeader.
    const bool header = ReadHeader() && ReadHeaderObjects(fileLength) && FindIndexOffset(indexOffset);
    if (header) {
        m_index.clear();
        QsfIndexLoader loader(m_reader, m_path, m_firstPacket, fileLength, m_video.guid, [] { return false; });
        QsfIndex index;
        // An offset of 0 leads to the scan without a trace line; an offset whose block fails to
        // load is traced first.
        if (indexOffset != 0 && loader.LoadBlock(index)) {
            m_index = std::move(index.entries);
        } else {
            if (indexOffset != 0 && m_services.trace)
                m_services.trace->Trace("Clarifex  : Currupted I frame index.");
            ScanIndex(fileLength);
        }
    }
    m_file.Close();
    m_reader.Discard();
    return header ? 1 : 0;
}

bool CRecordingFile::ReadHeader()
{
    std::array<std::uint8_t, kPropertyBytes> bytes{};
    m_reader.Seek(0);
    if (m_reader.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    qarn::ByteReader r(bytes.data(), bytes.size());
    r.Seek(kVersionAt);
    m_version = r.U8();
    r.Seek(kStartAt);
    r.Bytes(m_start.data(), m_start.size());
    // In the longer form the duration fills bytes 50 to 53, exactly the end of the 54 bytes read.
    r.Seek(m_version >= kLongPropertyFrom ? 50 : 46);
    m_duration = r.U32();
    return r.Ok();
}

bool CRecordingFile::ReadHeaderObjects(std::uint32_t fileLength)
{
    m_reader.Seek(0);
    std::vector<std::uint8_t> block = ReadHeaderBlock(
        [this](std::uint8_t* out, std::size_t count) { return m_reader.Read(out, count); }, fileLength);
    if (block.empty())
        return false;
    // Packets begin right behind the header block, whose size includes the 8 bytes of the file
    // header: 400 announced bytes put the first packet at 408.
    m_firstPacket = static_cast<std::uint32_t>(block.size());
    CRecordParser parser(QsfDialect::Enhance, m_services.fixedKey);
    parser.Reset(0);
    bool found = false;
    // The walk's own result is not needed: it stops at the video property, and damage before that
    // leaves found false.
    ParseHeaderObjects(parser, block, [&](std::uint32_t kind) {
        if (kind != qsf::kTagVideoProperty)
            return true;
        m_video = VideoOf(parser.VideoProperty());
        found = true;
        return false;
    });
    return found;
}

bool CRecordingFile::FindIndexOffset(std::uint32_t& offset)
{
    // Starts behind the file header. The 12 bytes peeked are the tag, the length and, in an index
    // object, the offset. Having no index object at all fails Open, unlike an object that holds
    // offset 0.
    for (std::uint32_t at = kFileHeaderSize; at + kFileHeaderSize <= m_firstPacket;) {
        m_reader.Seek(at);
        qarn::ByteReader r(m_reader.Peek(12));
        const std::uint32_t tag = r.U32();
        const std::uint32_t length = r.U32();
        if (tag == qsf::kTagIndexObject) {
            offset = r.U32();
            return r.Ok();
        }
        // A length shorter than an object's own head, 0 above all, could keep the loop from
        // advancing properly.
        if (!r.Ok() || length < kFileHeaderSize)
            return false;
        at += length;
    }
    return false;
}

void CRecordingFile::ScanIndex(std::uint32_t fileLength)
{
    ProgressSink* progress = m_services.progress;
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPosition(0);
        progress->Show(true);
    }
    m_reader.Seek(m_firstPacket);
    PacketHead head;
    while (PeekPacketHead(m_reader, head) == HeadRead::Packet) {
        const auto position = static_cast<std::uint32_t>(m_reader.Position());
        // The product is formed in 64 bits, since a position of 100000000 times 100 no longer fits
        // in 32.
        if (progress && fileLength > 0)
            progress->SetPosition(static_cast<int>(100ull * position / fileLength));
        // Later fragments of a key frame are passed over, so an entry points to where a frame
        // starts.
        if (head.Key() && head.StartsFrame(m_version))
            m_index.push_back({position, head.time});
        // The last packet's time replaces the duration from the header; with no packets the
        // header's value stays.
        m_duration = head.time;
        m_reader.Skip(head.length);
    }
    if (progress) {
        progress->SetPosition(100);
        progress->Show(false);
    }
}

void CRecordingFile::Reopen()
{
    std::lock_guard lock(m_lock);
    m_file.Open(m_path);
    m_reader.Discard();
}

void CRecordingFile::Close()
{
    std::lock_guard lock(m_lock);
    m_file.Close();
    m_reader.Discard();
}

void CRecordingFile::Rewind()
{
    std::lock_guard lock(m_lock);
    m_reader.Seek(0);
}

std::uint32_t CRecordingFile::Seek(std::int32_t offset, int origin)
{
    std::lock_guard lock(m_lock);
    if (!m_file.IsOpen())
        return 0;
    // Origin 1 counts from the current position, 2 from the end and any other value from the
    // start. The signed 64-bit sum lets a move before the start stop at 0: position 100 with
    // offset -300 gives 0.
    const std::int64_t base = origin == 1 ? static_cast<std::int64_t>(m_reader.Position())
                              : origin == 2 ? static_cast<std::int64_t>(m_file.GetLength())
                                            : 0;
    m_reader.Seek(static_cast<std::uint64_t>(std::max<std::int64_t>(0, base + offset)));
    return static_cast<std::uint32_t>(m_reader.Position());
}

std::uint32_t CRecordingFile::Read(void* buffer, std::uint32_t count)
{
    std::lock_guard lock(m_lock);
    if (!m_file.IsOpen() || !buffer)
        return 0;
    return static_cast<std::uint32_t>(m_reader.Read(static_cast<std::uint8_t*>(buffer), count));
}

std::uint32_t CRecordingFile::GetPosition()
{
    std::lock_guard lock(m_lock);
    return m_file.IsOpen() ? static_cast<std::uint32_t>(m_reader.Position()) : 0;
}

std::size_t CRecordingFile::EntryFor(std::uint32_t sinceStart) const
{
    // Finds the entry whose interval holds the time. With entries at 0, 2000 and 4000, 2500 gives
    // entry 1, and 9000 matches no interval and gives the last. The index must not be empty, or
    // the final subtraction wraps; both callers check that.
    for (std::size_t i = 0; i + 1 < m_index.size(); ++i)
        if (m_index[i].time <= sinceStart && sinceStart < m_index[i + 1].time)
            return i;
    return m_index.size() - 1;
}

std::uint32_t CRecordingFile::SeekToTime(std::uint32_t time)
{
    std::lock_guard lock(m_lock);
    if (!m_file.IsOpen() || m_index.empty())
        return 0;
    const std::uint32_t start = StartMs();
    // The recording's start goes straight to the first entry, even if that entry's time is above 0
    // and no interval would hold it.
    const std::size_t i = time == start ? 0 : EntryFor(time - start);
    m_reader.Seek(m_index[i].offset);
    return start + m_index[i].time;
}

bool CRecordingFile::FindFrameAtTime(std::uint32_t time, FrameAt& frame)
{
    std::lock_guard lock(m_lock);
    if (!m_file.IsOpen() || m_index.empty())
        return false;
    const std::uint32_t start = StartMs();
    const std::uint32_t wanted = time - start;
    const std::size_t i = EntryFor(wanted);
    // An exact hit on an index entry needs no walk through the packets.
    if (m_index[i].time == wanted) {
        frame = {time, m_index[i].offset};
        return true;
    }
    std::uint32_t shownTime = m_index[i].time;
    std::uint32_t shownOffset = m_index[i].offset;
    m_reader.Seek(shownOffset);
    PacketHead head;
    for (;;) {
        const HeadRead read = PeekPacketHead(m_reader, head);
        if (read == HeadRead::Short)
            return false;
        // At the end mark no later frame can follow, so the last one seen is the answer; a file
        // that stops without the mark fails instead.
        if (read == HeadRead::End) {
            frame = {start + shownTime, shownOffset};
            return true;
        }
        if (head.Stream() == m_video.streamNumber) {
            if (head.StartsFrame(m_version)) {
                // A frame stays current until the next one starts, so the answer is known only at
                // the first later start: with single-packet frames at 2000, 2040 and 2080, a
                // wanted 2050 is settled at 2080 and gives 2040.
                if (shownTime <= wanted && wanted < head.time) {
                    frame = {start + shownTime, shownOffset};
                    return true;
                }
                shownTime = head.time;
            }
            shownOffset = static_cast<std::uint32_t>(m_reader.Position());
        }
        m_reader.Skip(head.length);
    }
}

bool CRecordingFile::NextFrame(std::uint32_t offset, std::uint32_t lastTime, FrameAt& frame)
{
    std::lock_guard lock(m_lock);
    if (!m_file.IsOpen())
        return false;
    const std::uint32_t start = StartMs();
    m_reader.Seek(offset);
    PacketHead head;
    // The packet at the given offset is only stepped over, so the search begins behind it. If it
    // cannot be read, the time is 0 and the offset comes back unchanged.
    if (PeekPacketHead(m_reader, head) != HeadRead::Packet) {
        frame = {0, offset};
        return false;
    }
    std::uint32_t lastPacketTime = head.time;
    m_reader.Skip(head.length);
    for (;;) {
        const HeadRead read = PeekPacketHead(m_reader, head);
        if (read == HeadRead::Short) {
            frame = {0, offset};
            return false;
        }
        // Also false, but with the time of the last packet of any stream, which tells a proper end
        // from a file cut short, where the time is 0.
        if (read == HeadRead::End) {
            frame = {start + lastPacketTime, offset};
            return false;
        }
        lastPacketTime = head.time;
        if (head.Stream() == m_video.streamNumber && head.StartsFrame(m_version)) {
            std::uint32_t time = start + head.time;
            // Keeps two successive frames with the same stamp apart: after 37230040, a second
            // frame at 37230040 is reported as 37230041.
            if (time == lastTime)
                ++time;
            frame = {time, static_cast<std::uint32_t>(m_reader.Position())};
            return true;
        }
        m_reader.Skip(head.length);
    }
}

} // namespace qarn::clarifex
