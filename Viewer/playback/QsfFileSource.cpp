/*
 * Reads a recording file and hands it to a sink as records: the header block first, then packets,
 * in short passes driven by a timer. Attach comes first, since it clears the stop flag and gives
 * the owner that Open asks for a GUID; then Open, Start for the header, and Command. A command
 * sets the play mode, the read position and a target time, which the next tick's reader works
 * from. Forward, backward and key-frame readers share one file position, the key-frame index and
 * its cursor. The sink may stop the source while taking a record, so m_stop is tested after
 * deliveries.
 */
#include "Viewer/playback/QsfFileSource.h"

#include "Platform/Messages.h"
#include "Platform/Volumes.h"
#include "Platform/ByteReader.h"
#include "Viewer/playback/StreamCommand.h"
#include "Viewer/state/SourcePlayState.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <utility>

namespace {

using qarn::platform::WM_SOURCE_BEGIN;
using qarn::platform::WM_SOURCE_END;

// The recorder's trace of backward reading, written only when it exists.
constexpr char kEntryTraceFile[] = "C:\\adddataunit.txt";

// A packet time this far past the recording's duration is no late packet
// but damage.
constexpr uint32_t kFarPastDurationMs = 60000;

// The leading bytes of a packet. The length counts the whole packet, these bytes included, and a
// length of 0 stands where no packet has been written.
struct DeliveryHead {
    uint16_t length = 0;
    uint8_t flags = 0;
    uint32_t time = 0;
    uint8_t fragmentByte = 0;
};

// Takes 2 + 1 + 4 + 1 bytes in file order. Some callers parse before they look at how much was
// read, so the fields count only once the head is known to be whole.
DeliveryHead ParseHead(const uint8_t* head)
{
    qarn::ByteReader r(head, qsf::kDeliveryHeadSize);
    DeliveryHead h;
    h.length = r.U16();
    h.flags = r.U8();
    h.time = r.U32();
    h.fragmentByte = r.U8();
    return h;
}

// Video is the stream whose mask bits are all zero; any other value there is treated as not video.
bool IsVideo(const DeliveryHead& h)
{
    return (h.flags & qsf::kPacketStreamMask) == 0;
}

// A packet whose length cannot even hold its own header is corrupt.
bool HoldsItsHead(const DeliveryHead& h, uint8_t version)
{
    return h.length >= qsf::MinPacketHeaderSize(h.flags, version);
}

// Appends a separator line to the entry trace file when that file exists.
void TraceEntryChange()
{
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(kEntryTraceFile);
    std::error_code error;
    // Opening for append would create the file, so its existence is tested first. The error code
    // overload reports a failed test as false instead of throwing.
    if (!host || !std::filesystem::is_regular_file(*host, error))
        return;
    std::ofstream out(*host, std::ios::app);
    out << "------------\n";
}

} // namespace

CQSFFileSource3::CQSFFileSource3(IStdTimerHost& host, SourcePlayState* playState) : m_timer(host, *this), m_playState(playState)
{
}

CQSFFileSource3::~CQSFFileSource3()
{
    CQSFFileSource3::Stop();
}

// Undoes what Stop left behind: until m_stop is false again, Start returns 0 and the readers give
// up at once. The scan goes before the index because it writes into m_index.
int CQSFFileSource3::Attach(IQsfSourceOwner* owner)
{
    if (!owner) {
        m_lastError = "Invalid Window Handle";
        return 0;
    }
    m_owner = owner;
    m_stop = false;
    m_end = false;
    m_pending = true;
    m_indexScan.reset();
    m_index = {};
    return 1;
}

// Checks the header tag and that a packet follows the header, then finds the duration and the
// key-frame index. Returns 1 with the reader back at offset 0, or 0 with the reason in
// m_lastError.
int CQSFFileSource3::Open(const std::string& path)
{
    m_path = path;
    m_reader.Discard();
    if (!m_file.Open(path)) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s File Open Error\n", path.c_str());
        m_lastError = text;
        return 0;
    }
    m_fileSize = m_file.GetLength();
    std::array<uint8_t, qsf::kObjectHeadSize> head{};
    m_reader.Seek(0);
    if (m_reader.Read(head.data(), head.size()) != head.size()) {
        m_lastError = "File header corrupted 1\n";
        return 0;
    }
    qarn::ByteReader r(head.data(), head.size());
    const uint32_t tag = r.U32();
    // Widened before the addition: a damaged length near 4 GiB would wrap to a small offset in 32
    // bits and pass the size test below.
    const uint64_t first = uint64_t(r.U32()) + qsf::kObjectHeadSize;
    if (tag != qsf::kTagFileHeader) {
        m_lastError = "File header corrupted 2\n";
        return 0;
    }
    std::array<uint8_t, qsf::kShortHeadSize> shortHead{};
    // A file counts as closed only when a packet of nonzero length starts right behind the header
    // block.
    bool closed = first < m_fileSize;
    if (closed) {
        m_firstPacket = static_cast<uint32_t>(first);
        SeekAbsolute(m_firstPacket);
        qarn::ByteReader s(shortHead.data(), shortHead.size());
        // The order of the && matters: Read has to fill shortHead before U16 takes the packet
        // length from it.
        closed = m_reader.Read(shortHead.data(), shortHead.size()) == shortHead.size() && s.U16() != 0;
    }
    if (!closed) {
        m_lastError = "improperly closed file";
        return 0;
    }
    const qsf::Guid guid = m_owner ? m_owner->CurrentVideoGuid() : qsf::Guid{};
    QsfIndexLoader loader(m_reader, m_path, m_firstPacket, m_fileSize, guid, [this] { return m_stop; });
    uint32_t duration = 0;
    loader.ReadDurationField(m_version, duration);
    m_beingWritten = IsFileBeingWritten(path);
    m_indexScan.reset();
    if (m_beingWritten) {
        // For a file still being written the duration field read above is not used; the time of
        // the last index entry takes its place.
        m_index = loader.Load(true);
        // Without entries the duration is unknown: no packet lies beyond it.
        m_duration = HasIndex() ? m_index.entries.back().time : kNoTarget;
    } else {
        loader.RepairDuration(duration);
        m_duration = duration;
        // Without a sidecar or an index block the entries are found as the
        // file is read.
        m_index = {};
        if (!loader.LoadSidecar(m_index)) {
            m_index = {};
            // The scan fills m_index bit by bit. ReadHead feeds it during normal reading, and
            // CompleteIndex or IndexPast push it on when more entries are needed.
            if (!loader.LoadBlock(m_index))
                m_indexScan.emplace(m_firstPacket, m_fileSize, guid, m_index);
        }
    }
    // The steps above may leave the file closed, and the readers need it open.
    if (!m_file.IsOpen() && !m_file.Open(path)) {
        m_lastError = "File Reading Error 1";
        return 0;
    }
    m_reader.Seek(0);
    return 1;
}

// Sends the header block, object head included, as one record and returns the sink's answer. A
// stopped source or a missing sink gives 0. Packets follow only through Command.
int CQSFFileSource3::Start(IQsfSourceSink* sink, int value)
{
    m_sink = sink;
    m_startValue = value;
    // Reading starts afresh from the file as it is now.
    m_reader.Discard();
    m_reader.Seek(0);
    std::array<uint8_t, qsf::kObjectHeadSize> head{};
    if (m_reader.Read(head.data(), head.size()) != head.size()) {
        m_lastError = "File header corrupted 3";
        return 0;
    }
    qarn::ByteReader r(head.data(), head.size());
    // Steps over the tag, which Open has compared already.
    r.U32();
    const uint32_t length = r.U32();
    // The header block must fit the record buffer.
    if (length > kHeaderBufferSize - qsf::kObjectHeadSize) {
        m_lastError = "File header corrupted 4\n";
        return 0;
    }
    std::vector<uint8_t> block(qsf::kObjectHeadSize + length);
    std::copy(head.begin(), head.end(), block.begin());
    if (m_reader.Read(block.data() + qsf::kObjectHeadSize, length) != length) {
        m_lastError = "File header corrupted 4\n";
        return 0;
    }
    if (m_stop || !m_sink)
        return 0;
    return m_sink->OnRecord(std::move(block), kCodeHeader, 1);
}

// Codes other than resume and pause are accepted and ignored. After the end of data the call
// returns 0 and leaves the pause state alone; a command that moves has to clear m_end first.
int CQSFFileSource3::Notify(uint32_t code)
{
    if (code != kNotifyResume && code != kNotifyPause)
        return 1;
    if (m_end)
        return 0;
    m_pause = code == kNotifyPause;
    return 1;
}

// May run inside a sink callback. It empties the index and closes the file, so a reader that
// regains control must test m_stop before it touches either. The flag stays set until the next
// Attach.
void CQSFFileSource3::Stop()
{
    m_stop = true;
    m_end = true;
    m_file.Close();
    m_reader.Discard();
    m_timer.Stop();
    m_indexScan.reset();
    m_index = {};
}

// Hands the count out once; it reads -1 afterwards until a seek with a target sets it again.
int CQSFFileSource3::TakeFramesToTarget()
{
    const int frames = m_framesToTarget;
    m_framesToTarget = -1;
    return frames;
}

// Returns 0 for bytes that do not decode, for a pause command after the end, and for a start whose
// index begins beyond the file; otherwise 1. Only the start command uses extraTime, as its target.
int CQSFFileSource3::Command(const uint8_t* bytes, size_t length, uint32_t extraTime)
{
    StreamCommandView command;
    if (!DecodeStreamCommand(bytes, length, command))
        return 0;
    // A command that moves reads the file afresh: the recorder may have
    // written where the buffer held the end.
    if (command.type != streamcmd::kPause)
        m_reader.Discard();
    switch (command.type) {
    case streamcmd::kStart:
        if (m_file.IsOpen() && m_pending && HasIndex() && m_index.entries.front().offset > m_fileSize)
            return 0;
        DeliverFirstFrame();
        // The sink may have called Stop during the first frame, which leaves no file or index to
        // seek in.
        if (m_stop)
            return 1;
        SeekTo(extraTime, true);
        // Pending lets one pass run even while paused or ended. Calling OnTimer directly delivers
        // the first picture now rather than one period later.
        m_pending = true;
        OnTimer();
        // That pass can end in Stop as well, and starting the timer then would wake a stopped
        // source.
        if (!m_stop)
            m_timer.Start(kPeriodMs);
        return 1;
    case streamcmd::kSeek:
        // This only moves. Unlike kPlay it does not set m_pending, so it asks for no pass of its
        // own while the pause holds.
        m_end = false;
        m_pause = true;
        SeekTo(command.PayloadU32(0), true);
        return 1;
    case streamcmd::kPause:
        if (m_end)
            return 0;
        // A payload byte of 0 pauses and any other value resumes.
        m_pause = command.PayloadU8(0) == 0;
        return 1;
    case streamcmd::kStep:
        CompleteIndex();
        m_end = false;
        m_pause = true;
        m_playMode = command.PayloadU8(4) ? kPlayFastForward : kPlayFastBackward;
        SeekTo(command.PayloadU32(0), false);
        // Forwards the key frames from the time on: the one before it was
        // shown already. Past the file's last key frame the file has none
        // left to show: it ends here (the next file follows) rather than
        // step back to that key frame.
        if (m_playMode == kPlayFastForward && HasIndex() && m_index.entries[m_cursor].time < command.PayloadU32(0)) {
            // With key frames at 0, 1000 and 2000 in a finished file, a step to 1500 lands on 1000
            // and moves on to 2000. A step to 2500 lands on 2000, has no next entry and ends.
            if (m_cursor + 1 < static_cast<int>(m_index.entries.size())) {
                SeekAbsolute(m_index.entries[++m_cursor].offset);
            } else {
                m_end = true;
                // A pass still pending would run in spite of m_end.
                m_pending = false;
                if (m_owner)
                    m_owner->PostOwnerMessage(WM_SOURCE_END);
            }
        }
        m_skipCount = 0;
        return 1;
    case streamcmd::kPlay:
        m_end = false;
        m_pause = true;
        m_playMode = command.PayloadU8(4) ? kPlayForward : kPlayBackward;
        SeekTo(command.PayloadU32(0), true);
        // The pause is on, so this flag is what makes the next tick read up to the target.
        m_pending = true;
        return 1;
    default:
        return 1;
    }
}

// Runs one pass in the current mode. Pass results are 0 for a reading error and 1 for everything
// else, the end of data included.
void CQSFFileSource3::OnTimer()
{
    if ((m_pause || m_end) && !m_pending)
        return;
    int result = 1;
    switch (m_playMode) {
    case kPlayForward:
        if (m_pending) {
            m_pending = false;
            // Packets past the duration are not delivered, so a later target could not be met:
            // with a duration of 60000 a target of 90000 becomes 60000.
            if (m_targetTime != kNoTarget)
                m_targetTime = std::min(m_targetTime, m_duration);
            // A count of 0 reads just as far as the target frame and stops; without a target it
            // reads nothing.
            result = ReadForward(0);
        } else {
            result = ReadForward(3);
        }
        break;
    case kPlayBackward:
        if (m_pending && m_targetTime != kNoTarget)
            m_targetTime = std::min(m_targetTime, m_duration);
        m_pending = false;
        result = ReadBackward(3);
        break;
    case kPlayFastForward:
    case kPlayFastBackward:
        m_pending = false;
        result = StepKeyFrames(m_playMode == kPlayFastForward);
        break;
    default:
        break;
    }
    // An error stops the timer, and only the start command starts it again. An ordinary end
    // returns 1 and leaves it running, so a seek that clears m_end can play on.
    if (result == 0 && !m_stop) {
        m_timer.Stop();
        m_end = true;
        if (m_owner)
            m_owner->PostOwnerMessage(WM_SOURCE_END);
    }
}

void CQSFFileSource3::SeekAbsolute(uint64_t offset)
{
    m_reader.Seek(offset);
}

// Reads a head and returns the bytes got. A head at exactly the offset the index scan expects next
// is added to the index on the way, so plain playing builds the index without a second read.
int CQSFFileSource3::ReadHead(uint8_t head[qsf::kDeliveryHeadSize])
{
    const uint64_t at = m_reader.Position();
    const size_t got = m_reader.Read(head, qsf::kDeliveryHeadSize);
    if (m_indexScan && at == m_indexScan->Next()) {
        m_indexScan->Add(head, got);
        if (m_indexScan->Done())
            m_indexScan.reset();
    }
    return static_cast<int>(got);
}

const QsfIndex& CQSFFileSource3::Index()
{
    CompleteIndex();
    return m_index;
}

// Runs the scan to its end, which can mean walking the rest of the file, and then puts the read
// position back. Does nothing when the index is already there.
void CQSFFileSource3::CompleteIndex()
{
    if (!m_indexScan)
        return;
    const uint64_t at = m_reader.Position();
    m_indexScan->Continue(m_reader, [this] { return m_stop; });
    m_indexScan.reset();
    m_reader.Seek(at);
}

// Scans only until an entry later than the time exists, which settles the choice of key frame.
// With key frames a second apart, a time of 4500 stops the scan at 5000. The scan is kept for
// later unless it is done or the source was stopped.
void CQSFFileSource3::IndexPast(uint32_t time)
{
    if (!m_indexScan)
        return;
    const uint64_t at = m_reader.Position();
    m_indexScan->Continue(m_reader, [this] { return m_stop; },
                          [time](const QsfIndex& index) { return !index.entries.empty() && index.entries.back().time > time; });
    if (m_indexScan->Done() || m_stop)
        m_indexScan.reset();
    m_reader.Seek(at);
}

bool CQSFFileSource3::ReadPacket(const uint8_t head[qsf::kDeliveryHeadSize], uint16_t length,
                                 std::vector<uint8_t>& packet)
{
    // The caller must have passed the length through HoldsItsHead; a length below the head size
    // would wrap to a huge count here.
    const size_t rest = length - qsf::kDeliveryHeadSize;
    // Peek does not move the position, so a file that ends inside the packet fails with nothing
    // consumed.
    const std::span<const uint8_t> body = m_reader.Peek(rest);
    if (body.size() != rest)
        return false;
    // Spare storage far larger than the packet would go to the sink with it.
    if (packet.capacity() > 2 * size_t(length))
        packet = {};
    // Suppose the packet has 1000 bytes: a spare buffer of 1500 is reused, while one of 60000 has
    // just been released.
    packet.reserve(length);
    packet.assign(head, head + qsf::kDeliveryHeadSize);
    packet.insert(packet.end(), body.begin(), body.end());
    // The bytes are copied out before the reader moves on, since body only views its buffer.
    m_reader.Skip(rest);
    return true;
}

// Newer versions use the whole byte. Older ones keep the count in the high four bits, so 0x31
// means three fragments. A packet without the flag is a frame by itself.
int CQSFFileSource3::FragmentCount(uint8_t flags, uint8_t fragmentByte) const
{
    if (!(flags & qsf::kPacketFragmented))
        return 1;
    return m_version >= qsf::kVersionWideFragments ? fragmentByte : fragmentByte >> 4;
}

std::vector<uint8_t> CQSFFileSource3::TakeSpareBuffer()
{
    std::vector<uint8_t> buffer = std::exchange(m_spareBuffer, {});
    buffer.clear();
    return buffer;
}

// Of two buffers the larger is kept, which saves allocations for the packets to come.
void CQSFFileSource3::KeepSpareBuffer(std::vector<uint8_t>&& buffer)
{
    if (buffer.capacity() > m_spareBuffer.capacity())
        m_spareBuffer = std::move(buffer);
}

// The result tells whether reading may go on, not what the sink answered. Storage the sink did not
// take is recycled for the next packet.
bool CQSFFileSource3::Deliver(std::vector<uint8_t>&& packet, int show)
{
    if (m_sink)
        m_sink->OnRecord(std::move(packet), kCodePacket, show);
    KeepSpareBuffer(std::move(packet));
    return !m_stop;
}

void CQSFFileSource3::EndData(uint32_t message)
{
    // Set before the sink is called, so that a callback already finds the source at its end.
    m_end = true;
    if (m_owner)
        m_owner->PostOwnerMessage(message);
    if (m_sink)
        m_sink->OnRecord({}, kCodeEnd, 1);
}

// The other fragments of a frame whose first packet was read.
CQSFFileSource3::Step CQSFFileSource3::ReadFragments(int count, int show, bool forwards)
{
    // Starts at 1 because the caller delivered the first fragment; a count of 0 or 1 reads
    // nothing.
    for (int i = 1; i < count; ++i) {
        if (m_stop)
            return Step::Stopped;
        uint8_t head[qsf::kDeliveryHeadSize];
        int got = ReadHead(head);
        if (got != static_cast<int>(qsf::kDeliveryHeadSize) && !forwards && got == 0)
            got = ReadHead(head); // the backward reader tries once more
        const DeliveryHead h = ParseHead(head);
        const bool whole = got == static_cast<int>(qsf::kDeliveryHeadSize);
        // A nonzero length too small for its head is damage and fails. A zero length is left to
        // the test below, which takes it as the end of data.
        if (whole && h.length != 0 && !HoldsItsHead(h, m_version)) {
            m_lastError = "File Reading Error 2";
            return Step::Failed;
        }
        std::vector<uint8_t> packet = TakeSpareBuffer();
        if (!whole || h.length == 0 || !ReadPacket(head, h.length, packet)) {
            // Forwards the owner and the sink are both told. Backwards only m_end is set, with an
            // error text if the head broke off before the end of the file.
            if (forwards) {
                EndData(WM_SOURCE_END);
            } else {
                m_end = true;
                if (!whole && m_reader.Position() < m_fileSize)
                    m_lastError = "File Reading Error 1";
            }
            return Step::Ended;
        }
        if (!Deliver(std::move(packet), show))
            return Step::Stopped;
    }
    return Step::Ok;
}

// Delivers up to count packets, fragments of one frame counting as one. With a target the count
// waits: video from the key frame on goes out unshown, so the decoder can build the target
// picture. Key frame 4000, target 5000 and a frame each 40 ms give 25 unshown frames, then 5000 is
// shown.
int CQSFFileSource3::ReadForward(int count)
{
    for (int i = 0;;) {
        if ((i >= count && m_targetTime == kNoTarget) || m_stop)
            return 1;
        uint8_t head[qsf::kDeliveryHeadSize];
        const uint64_t headAt = m_reader.Position();
        const int got = ReadHead(head);
        if (got != static_cast<int>(qsf::kDeliveryHeadSize)) {
            // Part of a head means the file breaks off inside it, which is handled as damage; no
            // bytes at all is the plain end below.
            if (got > 0) {
                if (ReadOnPastDamage(headAt, "File Reading Error 1"))
                    continue;
                return 0;
            }
            m_reader.Discard();
            m_end = true;
            if (m_owner)
                m_owner->SendOwnerMessage(WM_SOURCE_END);
            if (m_sink)
                m_sink->OnRecord({}, kCodeEnd, 1);
            return 1;
        }
        const DeliveryHead h = ParseHead(head);
        // In a finished file a zero length is damage if the index lists a key frame further on;
        // otherwise it is taken as the end.
        if (h.length == 0 && !m_beingWritten && IndexGoesBeyond(headAt)) {
            if (ReadOnPastDamage(headAt, "File Reading Error 2"))
                continue;
            return 0;
        }
        if (h.length == 0) {
            m_reader.Discard(); // the growing end: the recorder writes here next
            m_end = true;
            if (m_sink)
                m_sink->OnRecord({}, kCodeEnd, 1);
            if (m_owner)
                m_owner->SetLiveEnd();
            return 1;
        }
        // A packet past the duration ends the data, unless the index knows
        // key frames beyond it or its time lies far past any end: then it is
        // damage. A head too short for itself stays a reading error.
        const bool farPast = m_duration != kNoTarget && h.time > m_duration + kFarPastDurationMs;
        if (!HoldsItsHead(h, m_version)) {
            m_lastError = "File Reading Error 2";
            return 0;
        }
        // For a duration of 600000, a packet at 700000 is damage in any case, but one at 610000
        // only if key frames lie beyond it. The time test comes first because IndexGoesBeyond may
        // scan the whole file.
        if (h.time > m_duration && (IndexGoesBeyond(headAt) || farPast)) {
            if (ReadOnPastDamage(headAt, "File Reading Error 2"))
                continue;
            return 0;
        }
        if (h.time > m_duration) {
            EndData(WM_SOURCE_END);
            return 1;
        }
        const bool video = IsVideo(h);
        if (video)
            m_currentTime = h.time;
        // Sound on the way to the target is passed over; only pictures are needed to get there.
        if (!video && m_targetTime != kNoTarget) {
            m_reader.Skip(h.length - qsf::kDeliveryHeadSize);
            continue;
        }
        std::vector<uint8_t> packet = TakeSpareBuffer();
        if (!ReadPacket(head, h.length, packet)) {
            if (ReadOnPastDamage(headAt, "File Reading Error 2"))
                continue;
            return 0;
        }
        if (m_stop)
            return 0;
        int show = 1;
        if (m_targetTime != kNoTarget) {
            show = h.time >= m_targetTime ? 1 : 0;
            if (show) {
                m_targetTime = kNoTarget;
                // The frames spent on reaching the target do not use up the count.
                i = 0;
            }
        }
        if (!Deliver(std::move(packet), show))
            return 1;
        if (h.flags & qsf::kPacketKeyFrame)
            ++m_cursor;
        // Ended and Stopped return 1 because m_end or m_stop already records them; only a failure
        // is passed on as 0.
        if (const Step step = ReadFragments(FragmentCount(h.flags, h.fragmentByte), show, true); step != Step::Ok)
            return step == Step::Failed ? 0 : 1;
        ++i;
    }
}

bool CQSFFileSource3::IndexGoesBeyond(uint64_t offset)
{
    CompleteIndex();
    return HasIndex() && m_index.entries.back().offset > offset;
}

// On true the caller's loop simply continues from where SkipDamage left the reader. The error text
// is kept only when no way past the damage was found.
bool CQSFFileSource3::ReadOnPastDamage(uint64_t damagedAt, std::string error)
{
    if (SkipDamage(damagedAt)) {
        m_lastError.clear();
        return true;
    }
    m_lastError = std::move(error);
    return false;
}

// Moves to the key frame before the current one. At the first entry it ends the data, tells the
// owner and returns false, and the caller must leave its loop.
bool CQSFFileSource3::StepBack()
{
    if (m_cursor <= 0) {
        m_end = true;
        if (m_owner)
            m_owner->PostOwnerMessage(WM_SOURCE_BEGIN);
        return false;
    }
    --m_cursor;
    SeekAbsolute(m_index.entries[m_cursor].offset);
    if (m_playState)
        m_playState->entryChange = 0;
    TraceEntryChange();
    return true;
}

// Goes backwards by groups, not by frames: a group is delivered in file order from its key frame,
// then the cursor steps to the group before. With the cursor at 5, packets up to the offset of
// entry 6 are read, then those of entry 4.
int CQSFFileSource3::ReadBackward(int count)
{
    CompleteIndex();
    if (!HasIndex()) {
        EndData(WM_SOURCE_BEGIN);
        return 1;
    }
    for (int i = 0;;) {
        if ((i >= count && m_targetTime == kNoTarget) || m_stop)
            return 1;
        if (m_cursor < 0) {
            m_end = true;
            if (m_owner)
                m_owner->PostOwnerMessage(WM_SOURCE_BEGIN);
            return 1;
        }
        const int last = static_cast<int>(m_index.entries.size()) - 1;
        // The last entry has no successor to mark its end; a short head, a zero length or a time
        // past the duration ends that group below.
        if (m_cursor < last && m_reader.Position() >= m_index.entries[m_cursor + 1].offset) {
            if (!StepBack())
                return 1;
            continue;
        }
        uint8_t head[qsf::kDeliveryHeadSize] = {};
        const bool whole = ReadHead(head) == static_cast<int>(qsf::kDeliveryHeadSize);
        const DeliveryHead packetHead = ParseHead(head);
        if (!whole || packetHead.length == 0 || packetHead.time > m_duration) {
            if (!StepBack())
                return 1;
            continue;
        }
        if (!HoldsItsHead(packetHead, m_version)) {
            // Damage: the group is given up and reading goes on at the one before.
            if (!StepBack())
                return 1;
            continue;
        }
        // The maker's stream too: its decoder gives the group up to the
        // target forwards and the window draws it from its end (skipped, the
        // pictures from the group's key frame to the target never came).
        const bool beforeTarget = m_targetTime == kNoTarget || packetHead.time <= m_targetTime;
        // The target is passed, so the rest of this group is left out and reading goes on with the
        // one before, now without a target.
        if (!beforeTarget) {
            m_targetTime = kNoTarget;
            i = 0;
            if (!StepBack())
                return 1;
            continue;
        }
        if (!IsVideo(packetHead)) {
            m_reader.Skip(packetHead.length - qsf::kDeliveryHeadSize);
            continue;
        }
        std::vector<uint8_t> packet = TakeSpareBuffer();
        if (!ReadPacket(head, packetHead.length, packet)) {
            m_lastError = "File Reading Error 2";
            m_end = true;
            return 0;
        }
        m_lastKeyFlag = (packetHead.flags & qsf::kPacketKeyFrame) ? 1 : 0;
        if (!Deliver(std::move(packet), 1))
            return 1;
        if (const Step step = ReadFragments(FragmentCount(packetHead.flags, packetHead.fragmentByte), 1, false); step != Step::Ok)
            return step == Step::Failed ? 0 : 1;
        // Met exactly: steps back at once instead of reading one more head to find out.
        if (packetHead.time == m_targetTime) {
            m_targetTime = kNoTarget;
            i = 0;
            if (!StepBack())
                return 1;
            continue;
        }
        ++i;
    }
}

// Delivers up to three key frames per call, going from entry to entry. With m_skipCount at 1 the
// cursor moves by two, so entries 0, 2 and 4 follow one another.
int CQSFFileSource3::StepKeyFrames(bool forwards)
{
    const uint32_t endMessage = forwards ? WM_SOURCE_END : WM_SOURCE_BEGIN;
    CompleteIndex();
    if (!HasIndex()) {
        EndData(endMessage);
        return 1;
    }
    const int last = static_cast<int>(m_index.entries.size()) - 1;
    for (int k = 0; k < 3 && !m_stop; ++k) {
        uint8_t head[qsf::kDeliveryHeadSize];
        const int got = ReadHead(head);
        if (got == 0) {
            m_end = true;
            if (forwards && m_owner)
                m_owner->PostOwnerMessage(WM_SOURCE_END);
            return 1;
        }
        if (got != static_cast<int>(qsf::kDeliveryHeadSize)) {
            m_lastError = "File Reading Error 1";
            return 0;
        }
        const DeliveryHead h = ParseHead(head);
        if (h.length == 0) {
            m_end = true;
            if (m_owner)
                m_owner->PostOwnerMessage(endMessage);
            return 1;
        }
        std::vector<uint8_t> packet = TakeSpareBuffer();
        if (!HoldsItsHead(h, m_version) || !ReadPacket(head, h.length, packet)) {
            m_lastError = "File Reading Error 2";
            return 0;
        }
        if (!Deliver(std::move(packet), 1))
            return 1;
        if (const Step step = ReadFragments(FragmentCount(h.flags, h.fragmentByte), 1, forwards); step != Step::Ok)
            return step == Step::Failed ? 0 : 1;
        const int step = 1 + m_skipCount;
        m_cursor += forwards ? step : -step;
        if (forwards && m_cursor >= last) {
            m_cursor = last;
            m_end = true;
            if (m_owner)
                m_owner->PostOwnerMessage(WM_SOURCE_END);
            return 1;
        }
        if (!forwards && m_cursor < 0) {
            // Brought back to 0 so that the cursor stays a valid index for later use.
            m_cursor = 0;
            m_end = true;
            if (m_owner)
                m_owner->PostOwnerMessage(WM_SOURCE_BEGIN);
            return 1;
        }
        SeekAbsolute(m_index.entries[m_cursor].offset);
    }
    return 1;
}

// Goes to the latest key frame not after the time, or the first one if the time lies before it.
// With keepTarget the frames from there to the time are read as a run-up; without it, delivery
// starts at the key frame itself.
void CQSFFileSource3::SeekTo(uint32_t time, bool keepTarget)
{
    IndexPast(time);
    if (HasIndex()) {
        const auto& entries = m_index.entries;
        const int count = static_cast<int>(entries.size());
        int chosen = 0;
        if (count == 1 || entries.front().time >= time) {
            chosen = 0;
        } else if (time > entries.back().time) {
            // The last group of a file being written may still be growing, so the one before it is
            // taken when there is one.
            chosen = (m_beingWritten && count > 1) ? count - 2 : count - 1;
        } else {
            for (int i = 0; i < count; ++i) {
                if (entries[i].time == time) {
                    chosen = i;
                    break;
                }
                if (entries[i].time > time) {
                    // The first entry is earlier than the time in this branch, so i is at least 1
                    // here.
                    chosen = i - 1;
                    break;
                }
            }
        }
        m_cursor = chosen;
        SeekAbsolute(entries[chosen].offset);
    } else {
        m_cursor = 0;
        SeekWithoutIndex(time);
    }
    if (!keepTarget) {
        m_targetTime = kNoTarget;
        return;
    }
    m_targetTime = time;
    const bool atStart = HasIndex() && time <= m_index.entries.front().time;
    if (atStart)
        m_cursor = 0;
    // Counts from the current position, so it has to follow the seek to the key frame. At the
    // start, or in a growing file, 0 is reported without counting.
    m_framesToTarget = (m_beingWritten || atStart) ? 0 : CountFramesToTarget(time);
}

// Walks from head to head by packet length. A key frame at exactly the time wins; the first later
// one sends the reader to the key frame before it. If the walk ends without either, reading starts
// at the first packet.
void CQSFFileSource3::SeekWithoutIndex(uint32_t time)
{
    uint64_t position = m_firstPacket;
    // Starts as the first packet, so a time before the first key frame still gives a usable
    // offset.
    uint32_t lastKey = m_firstPacket;
    SeekAbsolute(m_firstPacket);
    uint8_t head[qsf::kDeliveryHeadSize];
    while (ReadHead(head) == static_cast<int>(qsf::kDeliveryHeadSize)) {
        const DeliveryHead h = ParseHead(head);
        // Also stops at a zero length, which would otherwise keep the walk on the same packet.
        if (!HoldsItsHead(h, m_version))
            break;
        if (h.flags & qsf::kPacketKeyFrame) {
            if (h.time == time) {
                SeekAbsolute(position);
                return;
            }
            if (h.time > time) {
                SeekAbsolute(lastKey);
                return;
            }
            lastKey = static_cast<uint32_t>(position);
        }
        position += h.length;
        if (position >= m_fileSize)
            break;
        SeekAbsolute(position);
    }
    SeekAbsolute(m_firstPacket);
}

// Counts video frames from the key frame to the time and restores the position. Frames at 4000,
// 4040 and 4080 with a time of 4050 give 2. If the data ends before a later frame turns up, the
// last one counted is taken off, as it is the nearest to the target.
int CQSFFileSource3::CountFramesToTarget(uint32_t time)
{
    const uint64_t keyFrame = m_reader.Position();
    // The wide form keeps the fragment number in a ninth byte; the older one has it in the low
    // four bits of byte 7.
    const size_t headSize = m_version >= qsf::kVersionWideFragments ? 9 : 8;
    int frames = 0;
    bool passedTarget = false;
    uint64_t position = keyFrame;
    for (;;) {
        const std::span<const uint8_t> head = m_reader.Peek(headSize);
        if (head.empty())
            break;
        qarn::ByteReader r(head);
        const uint16_t length = r.U16();
        const uint8_t flags = r.U8();
        const uint32_t packetTime = r.U32();
        const uint8_t byte7 = r.U8();
        const uint8_t byte8 = headSize > 8 ? r.U8() : 0;
        if (length < qsf::MinPacketHeaderSize(flags, m_version) || packetTime > m_duration)
            break;
        const uint8_t fragmentNumber =
            !(flags & qsf::kPacketFragmented) ? 0 : (m_version >= qsf::kVersionWideFragments ? byte8 : byte7 & 0x0F);
        // Only fragment number 0 counts, so a frame in three fragments is one frame.
        if ((flags & qsf::kPacketStreamMask) == 0 && fragmentNumber == 0) {
            if (packetTime > time) {
                passedTarget = true;
                break;
            }
            ++frames;
        }
        position += length;
        m_reader.Seek(position);
    }
    m_reader.Seek(keyFrame);
    return passedTarget ? frames : std::max(frames - 1, 0);
}

// Sends the recording's first frame marked as not shown and returns the sink's answer, then
// restores the read position. Calls the sink directly because Deliver drops that answer.
int CQSFFileSource3::DeliverFirstFrame()
{
    const uint64_t remembered = m_reader.Position();
    SeekAbsolute(m_firstPacket);
    uint8_t head[qsf::kDeliveryHeadSize] = {};
    std::vector<uint8_t> packet = TakeSpareBuffer();
    int result = 0;
    const bool whole = ReadHead(head) == static_cast<int>(qsf::kDeliveryHeadSize);
    const DeliveryHead h = ParseHead(head);
    if (whole && HoldsItsHead(h, m_version) && ReadPacket(head, h.length, packet)) {
        result = m_sink ? m_sink->OnRecord(std::move(packet), kCodePacket, 0) : 0;
        KeepSpareBuffer(std::move(packet));
        if (m_stop)
            return result; // stopped from the callback: the file is closed
        // The remaining fragments follow only if the sink answered the first with something other
        // than 0.
        if (result != 0)
            ReadFragments(FragmentCount(h.flags, h.fragmentByte), 0, true);
    } else {
        m_lastError = "File Reading Error 2";
    }
    m_reader.Seek(remembered);
    return result;
}
