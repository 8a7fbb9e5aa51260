#include "Outside/HikPlayM4/ProgramStreamDemuxer.h"

#include "Platform/ByteReader.h"

#include <algorithm>
#include <array>

namespace hikplay {
namespace {

constexpr uint8_t kPackHeader = 0xBA;
constexpr uint8_t kEndCode = 0xB9;
constexpr uint8_t kVideoStream = 0xE0;
constexpr uint8_t kSoundStream = 0xC0;
constexpr size_t kMpeg2PackSize = 14;
constexpr size_t kMpeg1PackSize = 12;
constexpr size_t kPesFixedSize = 6;

// 00 00 01 and a system stream id (pack, end, packets) at `at`.
bool IsSystemStartCode(std::span<const uint8_t> bytes, size_t at)
{
    qarn::ByteReader reader(bytes);
    reader.Seek(at);
    const uint32_t startCode = reader.U24BE();
    const uint8_t id = reader.U8();
    return reader.Ok() && startCode == 1 && id >= kEndCode;
}

// The first 00 00 01 in the bytes.
std::optional<size_t> FindStartCode(std::span<const uint8_t> bytes)
{
    static constexpr std::array<uint8_t, 3> kStartCode { 0x00, 0x00, 0x01 };
    const auto found = std::search(bytes.begin(), bytes.end(), kStartCode.begin(), kStartCode.end());
    if (found == bytes.end())
        return std::nullopt;
    return static_cast<size_t>(found - bytes.begin());
}

uint8_t ByteAt(std::span<const uint8_t> bytes, size_t at)
{
    qarn::ByteReader reader(bytes);
    reader.Seek(at);
    return reader.U8();
}

} // namespace

std::span<const uint8_t> ProgramStreamDemuxer::Unread() const
{
    return std::span<const uint8_t>(m_pending).subspan(m_read);
}

void ProgramStreamDemuxer::Reset()
{
    m_mode = Mode::Unknown;
    m_pending.clear();
    m_read = 0;
}

void ProgramStreamDemuxer::Push(std::span<const uint8_t> data, const PayloadSink& sink)
{
    if (m_read > 0 && m_read * 2 >= m_pending.size()) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
    m_pending.insert(m_pending.end(), data.begin(), data.end());

    if (m_mode == Mode::Unknown && DetectMode() == Step::NeedMore)
        return;
    if (m_mode == Mode::RawAnnexB) {
        sink(Payload::Video, Unread(), std::nullopt);
        m_read = m_pending.size();
        return;
    }
    while (ParsePacket(sink) == Step::Consumed) {
    }
}

// The first start code decides: a system start code (pack, packet) means a
// program stream, any other an H.264 stream without one. Bytes before it
// (such as a leftover file header) are dropped.
ProgramStreamDemuxer::Step ProgramStreamDemuxer::DetectMode()
{
    const std::span<const uint8_t> bytes = Unread();
    const std::optional<size_t> start = FindStartCode(bytes);
    if (!start) {
        // Keep the last bytes: they may begin a start code.
        m_read += bytes.size() > 3 ? bytes.size() - 3 : 0;
        return Step::NeedMore;
    }
    // H.264 start codes may have a fourth, leading zero byte: keep it.
    const size_t keepFrom = *start > 0 && ByteAt(bytes, *start - 1) == 0 ? *start - 1 : *start;
    if (bytes.size() < *start + 4) {
        m_read += keepFrom;
        return Step::NeedMore;
    }
    m_mode = IsSystemStartCode(bytes, *start) ? Mode::ProgramStream : Mode::RawAnnexB;
    m_read += m_mode == Mode::RawAnnexB ? keepFrom : *start;
    return Step::Consumed;
}

// Moves to the next system start code after `from`, or to the last bytes
// when there is none yet (they may begin one). Needs at least from + 3 bytes.
void ProgramStreamDemuxer::SkipToNextStartCode(size_t from)
{
    const std::span<const uint8_t> bytes = Unread();
    size_t at = from;
    while (at + 4 <= bytes.size() && !IsSystemStartCode(bytes, at))
        ++at;
    m_read += at;
}

ProgramStreamDemuxer::Step ProgramStreamDemuxer::ParsePacket(const PayloadSink& sink)
{
    const std::span<const uint8_t> bytes = Unread();
    if (bytes.size() < 4)
        return Step::NeedMore;
    if (!IsSystemStartCode(bytes, 0)) {
        SkipToNextStartCode(1);
        return Step::Consumed;
    }
    qarn::ByteReader header(bytes);
    header.Skip(3);
    const uint8_t id = header.U8();
    size_t size = 0;
    if (id == kEndCode) {
        size = 4;
    } else if (id == kPackHeader) {
        const uint8_t marker = header.U8();
        if (!header.Ok())
            return Step::NeedMore;
        if ((marker & 0xC0) == 0x40) {
            // MPEG-2 pack: its stuffing length is in the low bits of byte 13.
            header.Seek(kMpeg2PackSize - 1);
            const uint8_t stuffing = header.U8();
            if (!header.Ok())
                return Step::NeedMore;
            size = kMpeg2PackSize + (stuffing & 0x07);
        } else if ((marker & 0xF0) == 0x20) {
            size = kMpeg1PackSize;
        } else {
            SkipToNextStartCode(1);
            return Step::Consumed;
        }
    } else {
        const uint16_t packetLength = header.U16BE();
        if (!header.Ok())
            return Step::NeedMore;
        size = kPesFixedSize + packetLength;
    }
    if (bytes.size() < size)
        return Step::NeedMore;
    if (id == kVideoStream)
        EmitPayload(Payload::Video, bytes.first(size), sink);
    else if (id == kSoundStream)
        EmitPayload(Payload::Sound, bytes.first(size), sink);
    m_read += size;
    return Step::Consumed;
}

// A video or audio packet with an MPEG-2 header: flags, header length,
// optional presentation time, then the payload. Packets with another header
// form or a header that overruns the packet are dropped.
void ProgramStreamDemuxer::EmitPayload(Payload kind, std::span<const uint8_t> packet, const PayloadSink& sink)
{
    qarn::ByteReader header(packet);
    header.Skip(kPesFixedSize);
    const uint8_t form = header.U8();
    const uint8_t flags = header.U8();
    const uint8_t headerLength = header.U8();
    if (!header.Ok() || (form & 0xC0) != 0x80)
        return;
    const size_t payload = 9 + headerLength;
    if (packet.size() < payload)
        return;
    std::optional<int64_t> pts;
    if ((flags & 0x80) && headerLength >= 5) {
        const std::span<const uint8_t> t = header.Span(5);
        pts = (int64_t { t[0] & 0x0E } << 29) | (int64_t { t[1] } << 22) | (int64_t { t[2] & 0xFE } << 14)
            | (int64_t { t[3] } << 7) | (t[4] >> 1);
    }
    if (payload < packet.size())
        sink(kind, packet.subspan(payload), pts);
}

} // namespace hikplay
