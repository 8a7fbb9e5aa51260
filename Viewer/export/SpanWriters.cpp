/*
 * Copies a time span of one open recording into an output file, either as a smaller recording or
 * as bare video. WritePartialClip writes a provisional header, then the packets unchanged except
 * for a spliced first one, and finally rewrites the header with the real lengths. WriteMpegStream
 * feeds packets to the demultiplexer and writes the frames that come back through the
 * FrameCollector. Both begin at an index entry, stop at the first item later than the end time,
 * and keep the byte count and times in the caller's SpanState.
 */
#include "Viewer/export/SpanWriters.h"

#include "Platform/Prompter.h"

#include <algorithm>

namespace qarn::exporting {

namespace {

// Stores the value low byte first, so 8 becomes 08 00 00 00; the four bytes at `at` must already
// exist.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The share is clamped first, so writing past the limit still gives 95; a share of 0.5 gives 47,
// as the fraction is cut off.
int Percent(double share)
{
    return static_cast<int>(std::clamp(share, 0.0, 1.0) * 95);
}

// Bytes of the key frame's stream header that a later start needs in front
// of its payload, by the demultiplexer's codec kind; 0 for none.
size_t SpliceBytes(int codecKind)
{
    switch (codecKind) {
    case 1:
    case 4:
    case 5:
        return 16;
    case 2:
        return 32;
    default:
        return 0;
    }
}

// The start packet with the first key frame's stream header spliced in
// front of its payload; unchanged when either payload is too short, the
// result would not fit a packet, or the codec has no such header.
std::vector<uint8_t> Splice(const std::vector<uint8_t>& first, std::vector<uint8_t> start, size_t n)
{
    size_t firstPayload = 0;
    size_t startPayload = 0;
    // A packet states its own length in 16 bits, which is why the spliced one may not exceed
    // 0xFFFF.
    if (n == 0 || !PacketPayloadOffset(first, &firstPayload) || !PacketPayloadOffset(start, &startPayload)
        || first.size() - firstPayload < n || start.size() + n > 0xFFFF)
        return start;
    start.insert(start.begin() + static_cast<std::ptrdiff_t>(startPayload), first.begin() + firstPayload,
                 first.begin() + firstPayload + n);
    // The length field must follow the growth, or a reader would look for the next packet too
    // early: 2000 bytes plus 16 make 2016, stored as E0 07.
    const auto length = static_cast<uint16_t>(start.size());
    start[0] = static_cast<uint8_t>(length);
    start[1] = static_cast<uint8_t>(length >> 8);
    CQSFDemux::MarkKeyFrame(start.data());
    return start;
}

// The header block of the partial recording: the source's bytes, the
// data object behind them, the index object pointing behind the header and
// the auxiliary value 0.
class PartialHeader {
public:
    explicit PartialHeader(const ExportRecording& recording)
        : m_bytes(recording.HeaderBlock()), m_objects(recording.Objects()),
          m_durationAt(m_objects.fileProperty + qsf::DurationFileOffset(recording.Version()) - 8)
    {
        const uint32_t length = recording.HeaderLength();
        // Cuts the block to the header's length and adds 8 bytes for the data object's tag and
        // length.
        m_bytes.resize(length + 8);
        Put32(m_bytes, length, qsf::kTagHeaderEnd);
        Put32(m_bytes, length + 4, 8);
        // While packets are being written, this value is the offset of the first byte behind the
        // header; Finished sets it to 0.
        Put32(m_bytes, m_objects.indexObject + 8, length + 8);
        if (m_objects.auxObject != HeaderObjects::kNone)
            Put32(m_bytes, m_objects.auxObject + 8, 0);
    }
    void AddPacket(uint32_t length) { m_dataLength += length; }
    void SetDuration(uint32_t timeStamp) { Put32(m_bytes, m_durationAt, timeStamp); }
    // The finished header: the data length, the last time stamp, no index.
    const std::vector<uint8_t>& Finished()
    {
        Put32(m_bytes, m_objects.indexObject + 8, 0);
        // The last four bytes are the data object's length, which counts its own 8-byte head: two
        // packets of 1000 bytes give 2008.
        Put32(m_bytes, m_bytes.size() - 4, 8 + m_dataLength);
        return m_bytes;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    HeaderObjects m_objects;
    // Computed from m_objects in the constructor, so it must stay declared after it.
    size_t m_durationAt;
    uint32_t m_dataLength = 0;
};

} // namespace

bool IsH264Video(const qsf::Guid& guid)
{
    static constexpr qsf::Guid kH264[] = {
        qsf::MakeGuid(0x23E36153, 0x7C33, 0x4B65, {0x99, 0x82, 0x37, 0xF0, 0xFA, 0x45, 0xAA, 0x51}),
        qsf::MakeGuid(0x007DE809, 0xB3A0, 0x4CEE, {0xB1, 0xEF, 0xC5, 0x9A, 0x2D, 0x3C, 0x3F, 0xC8}),
        qsf::kMakerH264Guid,
    };
    return std::find(std::begin(kH264), std::end(kH264), guid) != std::end(kH264);
}

ExportResult WritePartialClip(ExportRecording& recording, ExportFile& out, int startIndex, SpanState& state,
                              IExportOwner& owner)
{
    PartialHeader header(recording);
    const std::vector<QsfIndexEntry>& index = recording.Index();
    if (index.empty() || startIndex < 0 || static_cast<size_t>(startIndex) >= index.size())
        return kDataEnded;
    if (!out.Write(header.Bytes().data(), header.Bytes().size()))
        return kNoTarget;
    state.written += header.Bytes().size();

    ExportResult result = 0;
    const SlotTime base = recording.StartTime();
    uint64_t position = index[0].offset;
    std::vector<uint8_t> packet;
    PacketHead head;
    bool writeFailed = false;
    // A start at entry 0 needs no splice, and the loop below copies that packet like the rest. For
    // a later start, the first packet is written here and the loop goes on behind it.
    if (startIndex != 0) {
        std::vector<uint8_t> first;
        if (!recording.ReadPacket(index[0].offset, first) || !recording.ReadPacket(index[startIndex].offset, packet)) {
            result |= kDataEnded;
        } else {
            // Taken before the splice, since the packet then grows and its size would no longer
            // match the source file.
            position = index[startIndex].offset + packet.size();
            packet = Splice(first, std::move(packet), SpliceBytes(recording.Demux().GetVideoCodecKind()));
            state.written += 8 + packet.size();
            if (state.written > state.freeLimit) {
                result |= kDiskFull;
            } else if (!out.Write(packet.data(), packet.size())) {
                writeFailed = true;
            } else {
                header.AddPacket(static_cast<uint32_t>(packet.size()));
            }
        }
    }
    while (result == 0 && !writeFailed) {
        if (!recording.ReadPacket(position, packet, &head)) {
            result |= kDataEnded;
            break;
        }
        state.written += head.length + ((head.flags & qsf::kPacketKeyFrame) ? 8 : 0);
        // A packet stamped exactly at the end time is still copied. Leaving here keeps the result
        // at 0, while running out of packets sets kDataEnded.
        if (base + head.timeStamp > state.endTime)
            break;
        if (state.flags & kFlagByteProgress) {
            owner.SetProgress(state.freeLimit ? Percent(double(state.written) / double(state.freeLimit)) : 95);
        } else if (state.written > state.freeLimit) {
            result |= kDiskFull;
            break;
        }
        header.SetDuration(head.timeStamp);
        if (state.written > state.freeLimit) {
            owner.Message("Temp Drive is Full", platform::MB_OK);
            result |= kDiskFull;
            break;
        }
        if (!out.Write(packet.data(), packet.size())) {
            writeFailed = true;
            break;
        }
        header.AddPacket(head.length);
        state.currentTime = base + head.timeStamp;
        position += head.length;
    }
    // The header is finished whatever ended the span, so that the file
    // always describes exactly the packets it holds.
    const std::vector<uint8_t>& finished = header.Finished();
    if (writeFailed || !out.WriteAt(0, finished.data(), finished.size()))
        return result | kNoTarget;
    return result;
}

ExportResult WriteMpegStream(ExportRecording& recording, FrameCollector& frames, ExportFile& out, int startIndex,
                             SpanState& state, IExportOwner& owner)
{
    const std::vector<QsfIndexEntry>& index = recording.Index();
    if (index.empty() || startIndex < 0 || static_cast<size_t>(startIndex) >= index.size())
        return kDataEnded;
    state.written += 100;
    const bool h264 = IsH264Video(recording.Demux().Objects().videoProperty.guid);
    // An end that is not after the start gives a span of 0, and progress then shows 95 instead of
    // dividing by it.
    const double span = state.endTime > state.startTime ? double(state.endTime - state.startTime) : 0.0;
    ExportResult result = 0;
    uint64_t position = index[startIndex].offset;
    bool firstFrame = true;
    std::vector<uint8_t> packet;
    PacketHead head;
    // Drops frames left in the collector from earlier reading, which would otherwise come out
    // ahead of this span.
    frames.Clear();
    while (true) {
        // Waiting frames are written before another packet is read. One packet may complete no
        // frame or several, so the loop feeds packets only while the collector is empty.
        std::optional<QsfMediaBlock> next = frames.Take();
        if (!next) {
            if (!recording.ReadPacket(position, packet, &head)) {
                result |= kDataEnded;
                break;
            }
            position += head.length;
            int packetResult = 0;
            recording.Demux().FeedPacket(std::move(packet), &packetResult, 1);
            continue;
        }
        const QsfMediaBlock& frame = *next;
        state.lastFrameTime = frame.time;
        if (frame.time > state.endTime)
            break;
        // The doubled first H.264 frame also counts twice toward the space limit: 5000 bytes add
        // 10000.
        const int copies = firstFrame && h264 ? 2 : 1;
        firstFrame = false;
        state.written += uint64_t(frame.dataLength) * copies;
        if (state.written > state.freeLimit) {
            result |= kDiskFull;
            break;
        }
        for (int i = 0; i < copies; ++i)
            if (!out.Write(frame.Data(), frame.dataLength))
                return result | kNoTarget;
        if (state.flags & kFlagByteProgress)
            owner.SetProgress(state.freeLimit ? Percent(double(state.written) / double(state.freeLimit)) : 95);
        else
            owner.SetProgress(span > 0 ? Percent((double(frame.time) - double(state.startTime)) / span) : 95);
    }
    // Frames queued behind the one that ended the span are discarded, so they cannot reach the
    // next user of the collector.
    frames.Clear();
    return result;
}

} // namespace qarn::exporting
