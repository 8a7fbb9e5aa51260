// Reading on past a damaged stretch of a recording: the next whole packet
// that begins a key frame, found through the key-frame index or, where the
// index knows none, by looking at every byte after the damage.

#include "Viewer/playback/QsfFileSource.h"

#include "Platform/ByteReader.h"

#include <cstdio>

namespace {

// How far past the damage a key frame is looked for byte by byte.
constexpr uint64_t kScanLimit = 4u << 20;

struct HeadFields {
    uint16_t length = 0;
    uint8_t flags = 0;
    uint32_t time = 0;
};

HeadFields ReadFields(std::span<const uint8_t> bytes)
{
    qarn::ByteReader r(bytes);
    HeadFields h;
    h.length = r.U16();
    h.flags = r.U8();
    h.time = r.U32();
    return h;
}

} // namespace

bool CQSFFileSource3::PlausibleHead(uint64_t offset, uint32_t notBefore, uint32_t& length, uint32_t& time)
{
    if (offset + qsf::kDeliveryHeadSize > m_fileSize)
        return false;
    m_reader.Seek(offset);
    const std::span<const uint8_t> bytes = m_reader.Peek(qsf::kDeliveryHeadSize);
    if (bytes.size() != qsf::kDeliveryHeadSize)
        return false;
    const HeadFields h = ReadFields(bytes);
    const bool known = m_duration != kNoTarget;
    if (h.length < qsf::MinPacketHeaderSize(h.flags, m_version) || offset + h.length > m_fileSize
        || (known && h.time > m_duration) || h.time < notBefore)
        return false;
    length = h.length;
    time = h.time;
    return true;
}

bool CQSFFileSource3::IsResumePoint(uint64_t offset, uint32_t notBefore)
{
    uint32_t length = 0;
    uint32_t time = 0;
    if (!PlausibleHead(offset, notBefore, length, time))
        return false;
    const std::span<const uint8_t> flags = m_reader.Peek(3);
    if (flags.size() != 3 || (flags[2] & qsf::kPacketStreamMask) != 0 || !(flags[2] & qsf::kPacketKeyFrame))
        return false;
    // The packet after it must be whole too (or the data ends there), so a
    // chance pattern in the damage is not taken for a packet.
    const uint64_t next = offset + length;
    if (next + qsf::kDeliveryHeadSize > m_fileSize)
        return next == m_fileSize;
    uint32_t nextLength = 0;
    uint32_t nextTime = 0;
    const uint32_t slack = 1000;
    return PlausibleHead(next, time > slack ? time - slack : 0, nextLength, nextTime);
}

bool CQSFFileSource3::SkipDamage(uint64_t damagedAt)
{
    const uint32_t notBefore = m_currentTime;
    CompleteIndex();
    uint64_t resume = 0;
    for (size_t i = 0; i < m_index.entries.size() && resume == 0; ++i) {
        const uint64_t offset = m_index.entries[i].offset;
        if (offset > damagedAt && IsResumePoint(offset, notBefore))
            resume = offset;
    }
    const uint64_t scanEnd = std::min<uint64_t>(m_fileSize, damagedAt + kScanLimit);
    for (uint64_t offset = damagedAt + 1; resume == 0 && offset < scanEnd && !m_stop; ++offset)
        if (IsResumePoint(offset, notBefore))
            resume = offset;
    char text[256];
    if (resume == 0) {
        std::snprintf(text, sizeof text, "damaged at byte %llu, nothing readable after it",
            static_cast<unsigned long long>(damagedAt));
        if (m_owner)
            m_owner->NoteSkippedDamage(text);
        return false;
    }
    m_reader.Seek(resume);
    uint32_t length = 0;
    uint32_t time = 0;
    PlausibleHead(resume, 0, length, time);
    m_reader.Seek(resume);
    m_cursor = 0;
    for (size_t i = 0; i < m_index.entries.size(); ++i)
        if (m_index.entries[i].offset <= resume)
            m_cursor = static_cast<int>(i);
    std::snprintf(text, sizeof text, "damaged at byte %llu, skipped %llu bytes to the key frame at %u ms",
        static_cast<unsigned long long>(damagedAt), static_cast<unsigned long long>(resume - damagedAt), time);
    if (m_owner)
        m_owner->NoteSkippedDamage(text);
    return true;
}
