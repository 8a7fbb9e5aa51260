/*
 * Supplies a recording's key-frame index, as offset and time pairs, and fills in a duration that
 * its header lacks. Loading tries the sidecar beside the recording when asked to, then the index
 * block the header points at, and finally walks the packet heads. That walk keeps its place
 * between calls, so it can be fed single heads or run on for a stretch. These steps seek the
 * shared reader themselves, so a caller that needs its reading position must restore it.
 */
#include "Viewer/playback/QsfIndex.h"

#include "Platform/Volumes.h"
#include "Platform/ByteReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t kPropertyScanObjects = 10;
constexpr uint32_t kObjectProbeSize = 12;
constexpr uint32_t kFilePropertyOffset = 8;
// Initial previous time of the walk, which skips a key frame whose time equals the previous
// entry's; starting it at 0 would drop a first key frame stamped 0.
constexpr uint32_t kPreviousTimeStart = 4000000000u;

// A host path (from '/') as it is; a Windows path through the drive table,
// as CRawFile resolves them.
std::string HostPathOf(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(path);
    return host ? host->string() : std::string();
}

// Opens the sidecar, whose name may differ from the recording's in case.
bool OpenSidecar(CRawFile& sidecar, const std::string& recordingPath)
{
    const std::string path = QsfSidecarPath(recordingPath);
    if (sidecar.Open(path))
        return true;
    const std::filesystem::path wanted(HostPathOf(path));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(wanted.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        const std::string want = wanted.filename().string();
        const bool same = name.size() == want.size() &&
                          std::equal(name.begin(), name.end(), want.begin(), [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
        if (same)
            return sidecar.Open(entry.path().string());
    }
    return false;
}

struct ShortHead {
    uint16_t length = 0;
    uint8_t flags = 0;
    uint32_t time = 0;
};

// Looks at the 7-byte short head at the reading position, in place.
bool PeekShortHead(QsfReadAhead& reader, ShortHead& head)
{
    qarn::ByteReader r(reader.Peek(qsf::kShortHeadSize));
    head.length = r.U16();
    head.flags = r.U8();
    head.time = r.U32();
    return r.Ok();
}

// Parses index entries, 8 bytes each, from all of `bytes`; false when a
// short read left them fewer than `count`.
bool ParseEntries(const std::vector<uint8_t>& bytes, size_t count, std::vector<QsfIndexEntry>& entries)
{
    qarn::ByteReader r(bytes.data(), bytes.size());
    entries.resize(count);
    for (QsfIndexEntry& entry : entries) {
        entry.offset = r.U32();
        entry.time = r.U32();
    }
    return r.Ok();
}

} // namespace

std::string QsfSidecarPath(const std::string& recordingPath)
{
    // Drops the last three characters and keeps the dot: "cam01.qsf" becomes "cam01.inx". A path
    // of fewer than three characters is dropped whole, leaving "inx".
    const size_t keep = recordingPath.size() >= 3 ? recordingPath.size() - 3 : 0;
    return recordingPath.substr(0, keep) + "inx";
}

// A file that cannot be resolved or opened counts as not being written. The errno test must come
// before the later calls, which may change errno.
bool IsFileBeingWritten(const std::string& path)
{
    const std::string host = HostPathOf(path);
    const int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A read lease is refused with EAGAIN while any descriptor of the file is
    // open for writing; any other refusal tells nothing.
    const bool writing = ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return writing;
}

QsfIndexLoader::QsfIndexLoader(QsfReadAhead& reader, const std::string& path, uint32_t firstPacket,
                               uint32_t fileSize, qsf::Guid videoGuid, std::function<bool()> stopping)
    : m_reader(reader), m_path(path), m_firstPacket(firstPacket), m_fileSize(fileSize), m_videoGuid(videoGuid),
      m_stopping(std::move(stopping))
{
}

QsfIndex QsfIndexLoader::Load(bool sidecarFirst)
{
    QsfIndex index;
    if (sidecarFirst && LoadSidecar(index))
        return index;
    if (LoadBlock(index))
        return index;
    index = {};
    Rebuild(index);
    return index;
}

bool QsfIndexLoader::LoadSidecar(QsfIndex& index)
{
    CRawFile sidecar;
    if (!OpenSidecar(sidecar, m_path))
        return false;
    // The sidecar has no head, just entries from byte 0 on. The count is capped to fit its 16-bit
    // field, and a trailing part entry is ignored: 50 bytes give 6 entries.
    const size_t count = std::min<size_t>(sidecar.GetLength() / qsf::kIndexEntrySize, 0xFFFF);
    std::vector<uint8_t> bytes(count * qsf::kIndexEntrySize);
    bytes.resize(static_cast<size_t>(std::max(sidecar.Read(bytes.data(), static_cast<int>(bytes.size())), 0)));
    if (count == 0 || !ParseEntries(bytes, count, index.entries))
        return false;
    index.count = static_cast<uint16_t>(count);
    return true;
}

bool QsfIndexLoader::LoadBlock(QsfIndex& index)
{
    // The index object is among the first ten objects after the file header.
    uint32_t position = kFilePropertyOffset;
    uint32_t blockOffset = 0;
    for (uint32_t i = 0; i < kPropertyScanObjects && position < m_firstPacket; ++i) {
        m_reader.Seek(position);
        qarn::ByteReader r(m_reader.Peek(kObjectProbeSize));
        const uint32_t tag = r.U32();
        const uint32_t length = r.U32();
        const uint32_t value = r.U32();
        if (!r.Ok())
            return false;
        if (tag == qsf::kTagIndexObject) {
            blockOffset = value;
            break;
        }
        // A length below 8 would not step past the object's own head, and 0 would probe the same
        // object again. The header end closes the search.
        if (length < qsf::kObjectHeadSize || tag == qsf::kTagHeaderEnd)
            return false;
        position += length;
    }
    if (blockOffset == 0 || uint64_t(blockOffset) + qsf::kIndexBlockHeadSize > m_fileSize)
        return false;
    std::array<uint8_t, qsf::kIndexBlockHeadSize> head{};
    m_reader.Seek(blockOffset);
    if (m_reader.Read(head.data(), head.size()) != head.size())
        return false;
    qarn::ByteReader r(head.data(), head.size());
    index.tag = r.U32();
    index.length = r.U32();
    index.count = r.U16();
    // Summed in 64 bits, since an offset near 4 GiB plus the entries could wrap a uint32_t and
    // pass the check. A block at 1000 with 3 entries ends at 1034.
    const uint64_t end = uint64_t(blockOffset) + qsf::kIndexBlockHeadSize + uint64_t(index.count) * qsf::kIndexEntrySize;
    if (index.tag != qsf::kTagIndexBlock || index.count == 0 || end > m_fileSize)
        return false;
    std::vector<uint8_t> bytes(index.count * qsf::kIndexEntrySize);
    bytes.resize(m_reader.Read(bytes.data(), bytes.size()));
    if (!ParseEntries(bytes, index.count, index.entries))
        return false;
    // Every entry must name a packet head among the packets.
    return std::all_of(index.entries.begin(), index.entries.end(), [this](const QsfIndexEntry& entry) {
        return entry.offset >= m_firstPacket && uint64_t(entry.offset) + qsf::kDeliveryHeadSize <= m_fileSize;
    });
}

void QsfIndexLoader::Rebuild(QsfIndex& index)
{
    index = {};
    QsfIndexScan scan(m_firstPacket, m_fileSize, m_videoGuid, index);
    scan.Continue(m_reader, m_stopping);
}

QsfIndexScan::QsfIndexScan(uint32_t firstPacket, uint32_t fileSize, qsf::Guid videoGuid, QsfIndex& index)
    : m_index(index), m_fileSize(fileSize), m_maker(videoGuid == qsf::kMakerH264Guid), m_next(firstPacket),
      m_previousTime(kPreviousTimeStart), m_done(firstPacket >= fileSize)
{
    m_index.entries.clear();
    m_index.entries.reserve(QsfIndexLoader::kRebuildCapacity);
    Describe();
}

// Takes the head of the packet at m_next, so heads must come in file order with none left out: an
// entry's offset is the first packet's plus the lengths passed since. A head cut short or with a
// length under 9 ends the walk for good, keeping the entries found.
void QsfIndexScan::Add(const uint8_t* head, size_t count)
{
    if (m_done)
        return;
    qarn::ByteReader r(head, count);
    const uint16_t length = r.U16();
    const uint8_t flags = r.U8();
    const uint32_t time = r.U32();
    if (!r.Ok() || length < qsf::kMinPacketHeaderSize) {
        m_done = true;
        Describe();
        return;
    }
    const bool skipped = m_maker && length == qsf::kMakerH264SkippedPacketLength;
    // Key-frame packets in a row with the same time give one entry, at the first of them: packets
    // at 900, 2300 and 3700 with times 40, 40 and 80 give entries for 900 and 3700.
    if (!skipped && (flags & qsf::kPacketKeyFrame) && time != m_previousTime) {
        m_index.entries.push_back({static_cast<uint32_t>(m_next), time});
        m_previousTime = time;
    }
    m_next += length;
    m_done = m_next >= m_fileSize;
    Describe();
}

// Resumes at m_next, where the last Add left it. Each round moves on by at least 9 bytes or ends
// the walk, so the loop terminates. Either callback can leave the index partial; a later call goes
// on from there.
void QsfIndexScan::Continue(QsfReadAhead& reader, const std::function<bool()>& stopping,
                            const std::function<bool(const QsfIndex&)>& enough)
{
    while (!m_done && !(stopping && stopping()) && !(enough && enough(m_index))) {
        reader.Seek(m_next);
        const std::span<const uint8_t> head = reader.Peek(qsf::kShortHeadSize);
        Add(head.data(), head.size());
    }
}

void QsfIndexScan::Describe()
{
    m_index.tag = qsf::kTagIndexBlock;
    // The count saturates while the length does not: 70000 entries give count 65535 but length
    // 560010, so entries.size() is the figure to rely on.
    m_index.count = static_cast<uint16_t>(std::min<size_t>(m_index.entries.size(), 0xFFFF));
    m_index.length = static_cast<uint32_t>(qsf::kIndexEntrySize * m_index.entries.size() + qsf::kIndexBlockHeadSize);
}

bool QsfIndexLoader::ReadDurationField(uint8_t& version, uint32_t& duration)
{
    std::array<uint8_t, 50> bytes{};
    m_reader.Seek(kFilePropertyOffset);
    const size_t got = m_reader.Read(bytes.data(), bytes.size());
    qarn::ByteReader r(bytes.data(), got);
    const uint32_t tag = r.U32();
    const uint32_t length = r.U32();
    const uint8_t propertyVersion = r.U8();
    // End of the duration field counted from the property's start, 8 bytes into the file: 50 - 8 +
    // 4 = 46 for version 16. Skipping 46 - 4 - 9 = 33 bytes after the version byte then lands on
    // property byte 42, which is file offset 50.
    const uint32_t fieldEnd = qsf::DurationFileOffset(propertyVersion) - kFilePropertyOffset + 4;
    if (!r.Ok() || tag != qsf::kTagFileProperty || length < fieldEnd)
        return false;
    version = propertyVersion;
    r.Skip(fieldEnd - 4 - (qsf::kObjectHeadSize + 1));
    duration = r.U32();
    return r.Ok();
}

bool QsfIndexLoader::ReadSidecarLastTime(uint32_t& time)
{
    CRawFile sidecar;
    if (!OpenSidecar(sidecar, m_path) || sidecar.GetLength() < 4)
        return false;
    std::array<uint8_t, 4> bytes{};
    // An entry is its offset and then its time, so the last four bytes are the last entry's time.
    sidecar.Seek(-4, CRawFile::kEnd);
    if (sidecar.Read(bytes.data(), 4) != 4)
        return false;
    qarn::ByteReader r(bytes.data(), bytes.size());
    time = r.U32();
    return true;
}

uint32_t QsfIndexLoader::ScanLastCompleteTime(bool& found)
{
    found = false;
    uint32_t last = 0;
    uint64_t position = m_firstPacket;
    m_reader.Seek(position);
    ShortHead head;
    // Peeking does not move the position, so the loop seeks on by the packet length. A packet
    // running past the file's end stops the walk before its time is taken.
    while (!(m_stopping && m_stopping()) && PeekShortHead(m_reader, head) &&
           head.length >= qsf::kMinPacketHeaderSize && position + head.length <= m_fileSize) {
        last = head.time;
        found = true;
        position += head.length;
        m_reader.Seek(position);
    }
    return last;
}

// Returns 0 only when the header's duration is zero, the sidecar gives none and no whole packet is
// found. A duration from the sidecar is handed back without being written to the recording.
int QsfIndexLoader::RepairDuration(uint32_t& duration)
{
    uint8_t version = 0;
    bool found = false;
    if (!ReadDurationField(version, duration)) {
        // No file property to carry it: the packets tell the duration, and
        // the file is left as it is.
        duration = ScanLastCompleteTime(found);
        return 1;
    }
    if (duration != 0)
        return 1;
    if (ReadSidecarLastTime(duration) && duration != 0)
        return 1;
    duration = ScanLastCompleteTime(found);
    if (!found)
        return 0;
    WriteDurationBack(version, duration);
    return 1;
}

// The shared file is closed while a second handle writes, and reopened whether or not that worked.
// The buffer is discarded because it may hold header bytes with the old duration. If the file
// cannot be opened for writing, the header keeps its zero.
void QsfIndexLoader::WriteDurationBack(uint8_t version, uint32_t duration)
{
    CRawFile& file = m_reader.File();
    const std::string path = file.GetPath();
    file.Close();
    m_reader.Discard();
    CRawFile writable;
    if (writable.OpenReadWrite(path)) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(duration), static_cast<uint8_t>(duration >> 8),
                                  static_cast<uint8_t>(duration >> 16), static_cast<uint8_t>(duration >> 24)};
        writable.Seek(static_cast<int32_t>(qsf::DurationFileOffset(version)), CRawFile::kBegin);
        writable.Write(bytes, 4);
        writable.Close();
    }
    file.Open(path);
}
