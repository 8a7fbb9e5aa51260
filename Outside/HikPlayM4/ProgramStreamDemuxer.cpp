#include "Outside/HikPlayM4/ProgramStreamDemuxer.h"

#include "Outside/HikPlayM4/StreamBytes.h"

namespace hikplay {
namespace {

constexpr uint8_t kPackHeader = 0xBA;
constexpr uint8_t kEndCode = 0xB9;
constexpr uint8_t kVideoStream = 0xE0;
constexpr uint8_t kSoundStream = 0xC0;
constexpr size_t kMpeg2PackSize = 14;
constexpr size_t kMpeg1PackSize = 12;
constexpr size_t kPesFixedSize = 6;

bool IsSystemStartCode(const StreamBytes& bytes, size_t at)
{
    return bytes.IsStartCode(at) && bytes.At(at + 3) >= kEndCode;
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
    const StreamBytes bytes(Unread());
    const std::optional<size_t> start = bytes.FindStartCode(0);
    if (!start) {
        // Keep the last bytes: they may begin a start code.
        m_read += bytes.size() > 3 ? bytes.size() - 3 : 0;
        return Step::NeedMore;
    }
    // H.264 start codes may have a fourth, leading zero byte: keep it.
    const size_t keepFrom = *start > 0 && bytes.At(*start - 1) == 0 ? *start - 1 : *start;
    if (!bytes.Has(*start + 4)) {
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
    const StreamBytes bytes(Unread());
    size_t at = from;
    while (bytes.Has(at + 4) && !IsSystemStartCode(bytes, at))
        ++at;
    m_read += at;
}

ProgramStreamDemuxer::Step ProgramStreamDemuxer::ParsePacket(const PayloadSink& sink)
{
    const StreamBytes bytes(Unread());
    if (!bytes.Has(4))
        return Step::NeedMore;
    if (!IsSystemStartCode(bytes, 0)) {
        SkipToNextStartCode(1);
        return Step::Consumed;
    }
    const uint8_t id = bytes.At(3);
    size_t size = 0;
    if (id == kEndCode) {
        size = 4;
    } else if (id == kPackHeader) {
        if (!bytes.Has(5))
            return Step::NeedMore;
        if ((bytes.At(4) & 0xC0) == 0x40) {
            if (!bytes.Has(kMpeg2PackSize))
                return Step::NeedMore;
            size = kMpeg2PackSize + (bytes.At(13) & 0x07);
        } else if ((bytes.At(4) & 0xF0) == 0x20) {
            size = kMpeg1PackSize;
        } else {
            SkipToNextStartCode(1);
            return Step::Consumed;
        }
    } else {
        if (!bytes.Has(kPesFixedSize))
            return Step::NeedMore;
        size = kPesFixedSize + bytes.Be16(4);
    }
    if (!bytes.Has(size))
        return Step::NeedMore;
    if (id == kVideoStream)
        EmitPayload(Payload::Video, bytes.Span().first(size), sink);
    else if (id == kSoundStream)
        EmitPayload(Payload::Sound, bytes.Span().first(size), sink);
    m_read += size;
    return Step::Consumed;
}

// A video or audio packet with an MPEG-2 header: flags, header length,
// optional presentation time, then the payload. Packets with another header
// form or a header that overruns the packet are dropped.
void ProgramStreamDemuxer::EmitPayload(Payload kind, std::span<const uint8_t> packet, const PayloadSink& sink)
{
    const StreamBytes bytes(packet);
    if (!bytes.Has(9) || (bytes.At(6) & 0xC0) != 0x80)
        return;
    const size_t payload = 9 + bytes.At(8);
    if (!bytes.Has(payload))
        return;
    std::optional<int64_t> pts;
    if ((bytes.At(7) & 0x80) && bytes.At(8) >= 5) {
        pts = (int64_t { bytes.At(9) & 0x0E } << 29) | (int64_t { bytes.At(10) } << 22)
            | (int64_t { bytes.At(11) & 0xFE } << 14) | (int64_t { bytes.At(12) } << 7) | (bytes.At(13) >> 1);
    }
    if (payload < packet.size())
        sink(kind, packet.subspan(payload), pts);
}

} // namespace hikplay
