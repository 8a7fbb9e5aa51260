/*
 * Takes a recording apart record by record and hands whole video frames and audio packets to two
 * sinks. Feed and FeedPacket share Walk, which stores each header object in m_objects and sends
 * each packet through Route, and video on to RouteVideo, where fragments are joined. Routing
 * relies on what earlier records left behind: the stream numbers, the file version and the start
 * time added to each block's time. Open has to come before feeding, and again after Reset, because
 * Walk stops without a parser.
 */
#include "Viewer/playback/QsfDemux.h"

#include <algorithm>

namespace {

// No frame is larger than its most fragments of the longest packets.
constexpr uint64_t kMaxFrameBytes = uint64_t(255) * 0xFFFF;

bool IsMakerH264(const QsfVideoProperty& video)
{
    return video.guid == qsf::kMakerH264Guid;
}

// The block of a packet record that is a whole frame or audio packet: its
// payload behind its header.
QsfMediaBlock WholePacketBlock(const QsfPacketHeader& p, SlotTime startTime, int display, std::vector<uint8_t>&& record)
{
    QsfMediaBlock block;
    block.dataOffset = p.headerLength;
    block.dataLength = p.payloadLength;
    block.time = p.timeStamp + startTime;
    block.keyFrame = p.keyFrame;
    block.display = display;
    block.block = std::move(record);
    return block;
}

// Copies a parsed text into `kept` and points the text there: the parser's
// text buffers are reused by the records that follow.
void KeepText(QsfText& text, std::string& kept)
{
    kept.assign(text.text ? text.text : "", text.text ? text.length : 0);
    text.text = kept.empty() ? nullptr : kept.data();
}

} // namespace

CQSFDemux::~CQSFDemux()
{
    Reset();
}

// Either sink may be null: its packets are then routed and reported as usual but go nowhere.
int CQSFDemux::Open(IQsfFrameSink* frames, IQsfAudioSink* audio, void* value)
{
    m_frames = frames;
    m_audio = audio;
    m_value = value;
    m_parser = std::make_unique<QsfRecordParser>();
    m_parser->Init(1);
    m_objects = {};
    m_videoStream = -1;
    m_audioStream = -1;
    m_dropEnabled = false;
    m_dropInterval = 0;
    m_dropCounter = 0;
    m_droppingFrame = false;
    DropHalfFrame();
    m_startTime = 0;
    return 1;
}

void CQSFDemux::Reset()
{
    if (m_parser)
        m_parser->Clear();
    m_parser.reset();
    DropHalfFrame();
    // The kept objects point into the texts and cells cleared here.
    m_objects = {};
    m_cellMask.clear();
    m_title.clear();
    m_texts = {};
}

void CQSFDemux::DropHalfFrame()
{
    m_frame.clear();
    m_frame.shrink_to_fit();
    // 0 means that no frame is being built, which RouteVideo checks before it takes a
    // continuation.
    m_frameLimit = 0;
    m_headerBytes = 0;
    m_firstFragment = {};
}

int CQSFDemux::Feed(uint8_t* buffer, size_t length, int* packetResult, int display)
{
    return Walk(buffer, length, nullptr, packetResult, display);
}

// The caller's vector is taken over only when one packet fills it; otherwise the packet's bytes
// are copied and the vector stays as it was.
int CQSFDemux::FeedPacket(std::vector<uint8_t>&& record, int* packetResult, int display)
{
    return Walk(record.data(), record.size(), &record, packetResult, display);
}

// A packet anywhere in the buffer decides the result, then a file header; other objects, or an
// empty buffer, give kFeedObjects. An unknown kind stops the walk at once, though the records
// before it have taken effect. With several packets, packetResult ends up with the last one's
// result.
int CQSFDemux::Walk(uint8_t* buffer, size_t length, std::vector<uint8_t>* record, int* packetResult, int display)
{
    bool headerMet = false;
    bool packetMet = false;
    size_t offset = 0;
    while (offset < length) {
        if (!m_parser)
            return kFeedStopped;
        uint8_t* at = buffer + offset;
        const size_t remaining = length - offset;
        uint32_t kind = 0;
        m_parser->ParseRecord(at, remaining, kind);
        size_t advance = qsf::kObjectHeadSize;
        switch (kind) {
        case qsf::kTagFileHeader:
            m_objects.fileHeader = m_parser->FileHeader();
            headerMet = true;
            break;
        case qsf::kTagFileProperty: {
            // The reference names the copy in m_objects, so KeepText redirects the copy's texts
            // and leaves the parser's alone.
            QsfFileProperty& file = m_objects.fileProperty = m_parser->FileProperty();
            KeepText(file.text1, m_title);
            KeepText(file.text2, m_texts.file2);
            ComputeStartTime();
            advance = file.length;
            break;
        }
        case qsf::kTagVideoProperty: {
            QsfVideoProperty& video = m_objects.videoProperty = m_parser->VideoProperty();
            m_videoStream = video.streamNumber;
            KeepText(video.text1, m_texts.video1);
            KeepText(video.text2, m_texts.video2);
            if (video.cellCount) {
                m_cellMask.assign(video.cells, video.cells + video.cellCount);
            }
            video.cells = m_cellMask.empty() ? nullptr : m_cellMask.data();
            advance = video.length;
            break;
        }
        case qsf::kTagAudioProperty:
            m_objects.audioProperty = m_parser->AudioProperty();
            KeepText(m_objects.audioProperty.text, m_texts.audio);
            m_audioStream = m_objects.audioProperty.streamNumber;
            SetUpAudio();
            advance = m_objects.audioProperty.length;
            break;
        case qsf::kTagIndexObject:
            m_objects.indexObject = m_parser->IndexObject();
            KeepText(m_objects.indexObject.text, m_texts.index);
            advance = m_objects.indexObject.length;
            break;
        case qsf::kTagAuxIndexObject:
            m_objects.auxObject = m_parser->AuxIndexObject();
            KeepText(m_objects.auxObject.text, m_texts.aux);
            advance = m_objects.auxObject.length;
            break;
        case qsf::kTagHeaderEnd:
            m_objects.headerEnd = m_parser->HeaderEnd();
            break;
        case qsf::kKindPacket: {
            m_objects.packet = m_parser->PacketHeader();
            advance = m_objects.packet.totalLength;
            // The record handed in is this packet only when it is the whole buffer.
            std::vector<uint8_t> owned;
            if (record && offset == 0 && advance == length)
                owned = std::move(*record);
            else
                owned.assign(at, at + advance);
            const int result = Route(std::move(owned), display);
            if (packetResult)
                *packetResult = result;
            packetMet = true;
            break;
        }
        default:
            return kFeedStopped;
        }
        offset += advance;
    }
    if (packetMet)
        return kFeedPacket;
    return headerMet ? kFeedFileHeader : kFeedObjects;
}

// A repeated property object with the same guid leaves the existing decoder alone; a different one
// stops the old decoder before the new one is set up. The rate is stored in tens: 800 gives 8000.
void CQSFDemux::SetUpAudio()
{
    if (!m_audio || m_audio->HasDecoderFor(m_objects.audioProperty.guid))
        return;
    if (m_audio->HasDecoder())
        m_audio->StopAudio();
    const QsfAudioProperty& audio = m_objects.audioProperty;
    m_audio->InitializeAudio(audio.guid, uint32_t(audio.sampleRateDiv10) * 10, audio.channels);
}

int CQSFDemux::Route(std::vector<uint8_t>&& record, int display)
{
    if (!m_parser)
        return kPacketHeld;
    const int stream = m_objects.packet.streamNumber;
    const uint8_t version = m_objects.fileProperty.version;
    bool audioAsVideo = false;
    if (version >= qsf::kVersionSecondDigest && stream == m_audioStream) {
        if (!m_audioEnabled)
            return kPacketHeld;
        // The maker's stream carries its sound inside the video data.
        audioAsVideo = IsMakerH264(m_objects.videoProperty);
    }
    if (stream == m_videoStream || audioAsVideo)
        return RouteVideo(std::move(record), display);
    if (stream == m_audioStream) {
        if (!m_audioOff && m_audio)
            m_audio->AddPacket(WholePacketBlock(m_objects.packet, m_startTime, display, std::move(record)));
        return kPacketAudio;
    }
    return kPacketHeld;
}

int CQSFDemux::RouteVideo(std::vector<uint8_t>&& record, int display)
{
    const QsfPacketHeader& p = m_objects.packet;
    const bool startsFrame = !p.fragmented || p.fragmentNumber == 0;
    if (startsFrame) {
        m_droppingFrame = false;
        if (p.keyFrame && m_dropEnabled && m_dropInterval > 0) {
            // Only key frames are counted. With an interval of 3 and the counter starting at 3, 3
            // % 4 drops the first, 4 % 4 passes the second, 5 to 7 are dropped and 8 passes.
            const bool passes = m_dropCounter % (m_dropInterval + 1) == 0;
            ++m_dropCounter;
            if (!passes) {
                // The dropped frame's later fragments go with it; no
                // earlier half-built frame takes them in.
                DropHalfFrame();
                m_droppingFrame = p.fragmented;
                return kPacketQueued;
            }
        }
    } else if (m_droppingFrame) {
        return kPacketQueued;
    }
    if (!p.fragmented) {
        DropHalfFrame();
        if (m_frames)
            m_frames->AddFrame(WholePacketBlock(p, m_startTime, display, std::move(record)));
        return kPacketQueued;
    }
    const uint64_t headerBytes = uint64_t(p.totalLength) - p.payloadLength;
    if (p.fragmentNumber == 0) {
        DropHalfFrame();
        m_firstFragment = p;
        // Payload and header bytes together are measured against frameSize. Two fragments of 1000
        // bytes, each with 980 bytes of payload, and a frameSize of 2000 give a limit of 2002; the
        // sum reaches 1000, then 2000, and the finished frame has 1960 bytes.
        m_frameLimit = uint64_t(p.frameSize) + p.fragmentCount;
        // Checked before the reserve, so a damaged size cannot ask for a huge allocation.
        if (m_frameLimit > kMaxFrameBytes) {
            DropHalfFrame();
            return kPacketHeld;
        }
        m_frame.reserve(static_cast<size_t>(m_frameLimit));
    } else if (m_frameLimit == 0) {
        return kPacketHeld; // a continuation without its first fragment
    }
    m_headerBytes += headerBytes;
    // A frame that outgrows its limit is given up whole; with the limit back at 0, its later
    // fragments are held as well.
    if (m_frame.size() + p.payloadLength + m_headerBytes > m_frameLimit) {
        DropHalfFrame();
        return kPacketHeld;
    }
    m_frame.insert(m_frame.end(), p.payload, p.payload + p.payloadLength);
    const bool last = p.fragmentNumber + 1 == p.fragmentCount;
    // Either sign completes the frame: the last fragment number or the announced byte count.
    if (!last && m_frame.size() + m_headerBytes != m_firstFragment.frameSize)
        return kPacketHeld;
    QsfMediaBlock frame;
    frame.dataLength = static_cast<uint32_t>(m_frame.size());
    frame.time = m_firstFragment.timeStamp + m_startTime;
    frame.keyFrame = m_firstFragment.keyFrame;
    frame.display = display;
    frame.block = std::move(m_frame);
    // Comes after the time and key flag are read, since it also wipes m_firstFragment.
    DropHalfFrame();
    if (m_frames)
        m_frames->AddFrame(std::move(frame));
    return kPacketQueued;
}

int CQSFDemux::GetVideoCodecKind()
{
    if (m_objects.videoProperty.guid == qsf::kMpeg4Guid)
        m_codecKind = 4;
    else if (IsMakerH264(m_objects.videoProperty))
        return 5;
    else
        m_codecKind = IsStreamKind2() ? 2 : 1;
    return m_codecKind;
}

// True only for a kept second text of exactly one byte with the value 32; an empty text gives
// false.
bool CQSFDemux::IsStreamKind2() const
{
    return m_texts.video2.size() == 1 && static_cast<uint8_t>(m_texts.video2[0]) == 32;
}

// Runs when a file property arrives, so packets walked before it are timed against the earlier
// m_startTime, which is 0 after Open.
void CQSFDemux::ComputeStartTime()
{
    const QsfFileProperty& file = m_objects.fileProperty;
    const bool repeated = file.repeatedHour != 0 || m_repeatedHourFile;
    ComposeTimeMs(file.hour, file.minute, file.second, 0, repeated, m_startTime);
}

// Ignored unless the parser is waiting for a password, so a digest given too early is lost.
void CQSFDemux::SetPasswordDigest(uint32_t digest)
{
    if (m_parser && m_parser->IsPasswordPending())
        m_parser->SetPasswordDigest(digest);
}

void CQSFDemux::SetSplitFlag(uint8_t* packet)
{
    packet[2] |= qsf::kPacketSplitEncryption;
}

// Also clears the interval, so SetDropInterval has to follow this call; with an interval of 0
// nothing is dropped.
void CQSFDemux::SetDropEnabled(bool enabled)
{
    m_dropEnabled = enabled;
    m_dropInterval = 0;
    m_dropCounter = 0;
}

void CQSFDemux::SetDropInterval(int interval)
{
    m_dropInterval = interval;
    // Starting at a positive interval rather than at 0 makes the next key frame a dropped one.
    m_dropCounter = interval;
}
