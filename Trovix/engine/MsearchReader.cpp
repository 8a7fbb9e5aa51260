// The reader thread of the search engine: opens the day's files in turn,
// answers their headers (password, picture format, stream header), finds
// where to start and queues the encoded frames.

#include "Trovix/engine/MsearchEngine.h"

#include "Platform/Clock.h"
#include "Viewer/common/Encryption.h"

namespace qarn::trovix {

namespace {

constexpr const char* kWrongPassword = "Wrong file or incorrect password.";
// Either of the recorders' password marks protects a recording.
constexpr uint8_t kPasswordFlags = qsf::kProtectKeyFromPassword | qsf::kProtectPassword;
// A frame larger than this is not a frame of these recordings.
constexpr uint32_t kLargestFrame = 8 * 1024 * 1024;
constexpr uint32_t kReassemblySlack = 32;

} // namespace

void CMsearchEngine::SleepOnStop(uint32_t ms)
{
    if (!m_requests.stop)
        m_clock.Sleep(ms);
}

void CMsearchEngine::ReaderLoop()
{
    m_endOfFiles = false;
    while (!m_requests.stop) {
        ThrottleReader();
        m_readerGo.Wait();
        if (m_requests.stop)
            break;
        m_endOfFiles = false;
        // A file just opened waits for the next pass: the frames of the file
        // before may still fill the queue up to its limit.
        if (m_requests.openNextFile) {
            OpenForReading();
            continue;
        }
        if (!m_requests.stop && !m_skipFile)
            QueueNextFrame();
        SleepOnStop(10);
    }
}

// Opens the file to read next and reads its header. A request the dialog
// makes meanwhile (the flags it sets are cleared while a file opens) is
// taken up by the next pass.
void CMsearchEngine::OpenForReading()
{
    const uint32_t request = m_request;
    m_takenRequest = request;
    OpenRequestedFile();
    if (request == m_request)
        return;
    // The end of files this open may have marked belonged to the old run.
    m_endOfFiles = false;
    m_requests.seek = true;
    m_requests.openNextFile = true;
    m_restartDecoder = true;
}

void CMsearchEngine::OpenRequestedFile()
{
    m_files.CloseFile();
    const SearchMode mode = m_mode;
    if (m_requests.seek) {
        const bool keepFile = mode == SearchMode::Play || (mode == SearchMode::GoTo && m_jumpInCurrentFile);
        const int index = keepFile ? m_currentFile.load() : m_files.FindFileIndex(m_startTime);
        if (index == -1) {
            m_host.ShowMessage(SearchMessage::NoFileForStart, "Can't find the searched file for start time.");
            m_readerGo.ResetEvent();
            m_requests.openNextFile = false;
            return;
        }
        if (!m_files.OpenFile(index)) {
            m_requests.stop = true;
            return;
        }
        m_currentFile = index;
    } else {
        if (mode != SearchMode::SearchAll && mode != SearchMode::SearchToMotion) {
            m_readerGo.ResetEvent();
            m_requests.openNextFile = false;
            MarkEndOfFiles();
            return;
        }
        m_requests.openNextFile = false;
        if (IsLastFile())
            return;
        if (!m_files.OpenFile(m_currentFile + 1)) {
            m_requests.stop = true;
            return;
        }
        ++m_currentFile;
    }
    m_previousFileRepeated = m_files.PreviousRepeatedHour();
    m_parser.Clear();
    m_parser.Reset(1);
    m_files.Seek(0, 0);
    uint32_t kind = 0;
    do {
        kind = OpenRecording();
        if (kind == 0) {
            m_host.ShowMessage(SearchMessage::ReadFailure, "Failure in reading file.");
            m_requests.stop = true;
            return;
        }
        m_requests.openNextFile = false;
    } while (kind != qsf::kTagHeaderEnd && !m_requests.stop);
    PositionInFile();
    // A refused file is never decoded, not even when the dialog asked for a
    // new run while its header was still being read: its frames are opened
    // with the wrong key. The new run opens the file again and asks anew.
    if (m_restartDecoder && !m_requests.stop && !m_skipFile)
        RestartDecoder();
}

void CMsearchEngine::PositionInFile()
{
    uint32_t offset = 0;
    uint32_t time = 0;
    if (!m_requests.seek) {
        if (m_files.FindNextKeyPacket(offset, time) == 1)
            m_files.Seek(offset, 0);
    } else if (m_mode == SearchMode::Play) {
        m_currentTime = m_startTime.load();
        m_files.Seek(m_seekOffset, 0);
    } else {
        m_currentTime = m_startTime.load();
        uint32_t indexOffset = m_files.Entries()[m_currentFile].indexBlockOffset;
        if (indexOffset >= m_files.FileLength())
            indexOffset = 0;
        int index = 0;
        if (m_files.FindPositionForTime(m_startTime, indexOffset, true, index, offset) == 1)
            m_files.Seek(offset, 0);
    }
    m_requests.seek = false;
}

void CMsearchEngine::RestartDecoder()
{
    m_restartDecoder = false;
    bool running = false;
    {
        std::lock_guard lock(m_codecLock);
        running = m_decodeThread.joinable();
    }
    if (running) {
        StopDecoder();
        SleepOnStop(10);
    }
    // What is still queued belongs to the stream being replaced.
    ClearDecoderBuffer();
    int queued = 0;
    do {
        queued = QueueNextFrame();
    } while (queued != 0 && m_queue.Count() == 0 && !m_requests.stop);
    if (queued != 0)
        StartDecodeThread();
    else
        m_host.SetTimer(SearchTimer::RunEnded);
}

uint32_t CMsearchEngine::OpenRecording()
{
    std::vector<uint8_t> record;
    if (m_files.ReadHeaderObject(record) != 1)
        return 0;
    uint32_t kind = 0;
    m_parser.ParseRecordingRecord(record.data(), record.size(), kind);
    if (kind == qsf::kTagFileProperty)
        OnFileProperty();
    else if (kind == qsf::kTagVideoProperty)
        OnVideoProperty();
    else if (kind == qsf::kTagHeaderEnd && !OnHeaderEnd())
        return 0;
    return kind;
}

void CMsearchEngine::OnFileProperty()
{
    {
        const QsfFileProperty& f = m_parser.FileProperty();
        std::lock_guard lock(m_factsLock);
        m_facts = {true, f.year, f.month, f.day, f.channel,
                   f.text1.text ? std::string(f.text1.text, f.text1.length) : std::string()};
    }
    m_skipFile = false;
    m_host.SetTimer(SearchTimer::FileProperty);
    if (!(m_parser.FileProperty().protection & kPasswordFlags)) {
        m_acceptedFile = -1;
        m_passwordDigest = 0;
        // The frames still queued when a run goes on into this file are the
        // end of the file before: the decoder goes on with them.
        if (m_requests.seek)
            ClearDecoderBuffer();
        return;
    }
    m_readerGo.ResetEvent();
    if (m_acceptedFile != -1 && m_acceptedFile == m_currentFile) {
        m_parser.SetPassword(m_passwordDigest);
        return;
    }
    m_ready = false;
    const uint32_t stored = m_parser.GetStoredDigest();
    const bool remembered = m_passwordRemembered && stored != 0 && m_rememberedDigest == stored;
    uint32_t digest = m_rememberedDigest;
    if (!remembered) {
        const std::optional<std::string> typed = m_host.AskFilePassword();
        if (!typed) {
            RefusePassword(false);
            return;
        }
        digest = CEncryption::Crc32(typed->data(), static_cast<int>(typed->size()));
    }
    m_ready = true;
    m_passwordDigest = digest;
    m_parser.SetPassword(digest);
    m_acceptedFile = m_currentFile;
    if (stored != 0 && digest != stored) {
        RefusePassword(true);
        return;
    }
    m_rememberedDigest = digest;
    m_passwordRemembered = true;
}

void CMsearchEngine::RefusePassword(bool showMessage)
{
    if (showMessage)
        m_host.ShowMessage(SearchMessage::WrongPassword, kWrongPassword);
    m_jumpInCurrentFile = false;
    m_ready = true;
    m_acceptedFile = -1;
    m_skipFile = true;
    m_mode = SearchMode::Idle;
    m_passwordDigest = 0;
    ClearDecoderBuffer();
    m_restartDecoder = false;
    m_readerGo.ResetEvent();
    EndRunSignal();
}

void CMsearchEngine::EndRunSignal()
{
    if (m_playKind == PlayKind::Jump) {
        StartPlayTimer(2);
        StartPlayTimer(3);
    } else {
        StartPlayTimer(1);
    }
}

void CMsearchEngine::OnVideoProperty()
{
    const QsfVideoProperty& v = m_parser.VideoProperty();
    m_headerLength = (v.text2.length > 0 && v.text2.text) ? uint8_t(v.text2.text[0]) : 16;
    if (m_skipFile) {
        m_restartDecoder = false;
        return;
    }
    int height = v.height;
    if ((height == 240 && m_height == 288) || (height == 480 && m_height == 576))
        height = m_height;
    const bool changed =
        m_acceptedFile != -1 || v.width != m_width || height != m_height || v.guid != m_codecGuid;
    if (!changed)
        return;
    // The pictures of the file before, still queued, are searched in their
    // own format first; the pending row then ends with the last of them.
    if (!m_requests.seek)
        WaitForQueueDrained();
    const SearchMode mode = m_mode;
    if (m_analytics.isConnected() && (mode == SearchMode::SearchAll || mode == SearchMode::SearchToMotion)) {
        std::lock_guard lock(m_frameLock);
        m_results.FlushPending(CurrentPlace(), m_currentTime);
        StopAnalytics();
        StartAnalytics();
    }
    m_width = v.width;
    m_height = height;
    m_codecGuid = v.guid;
    m_makerStream = v.guid == qsf::kMakerH264Guid;
    m_restartDecoder = true;
}

bool CMsearchEngine::OnHeaderEnd()
{
    const uint32_t position = m_files.Position();
    std::vector<uint8_t> packet;
    if (m_files.ReadPacket(packet) != 1)
        return false;
    uint32_t kind = 0;
    m_parser.ParseRecordingRecord(packet.data(), packet.size(), kind);
    const QsfPacketHeader& p = m_parser.PacketHeader();
    m_streamHeader = BuildStreamHeader(m_codecGuid, p.payload, kind == qsf::kKindPacket ? p.payloadLength : 0,
                                       m_headerLength, m_width, m_height);
    m_prependHeader = true;
    m_files.Seek(position, 0);
    return true;
}

int CMsearchEngine::QueueNextFrame()
{
    std::vector<uint8_t>& record = m_packet;
    if (m_files.ReadPacket(record) != 1) {
        if (IsLastFile())
            MarkEndOfFiles();
        return 0;
    }
    uint32_t kind = 0;
    m_parser.ParseRecordingRecord(record.data(), record.size(), kind);
    if (kind != qsf::kKindPacket)
        return 1;
    const QsfPacketHeader& p = m_parser.PacketHeader();
    // The maker's stream may come on stream 1 as well, which carries its sound.
    if (p.streamNumber != m_parser.VideoProperty().streamNumber && !(m_makerStream && p.streamNumber == 1))
        return 1;
    const SearchMode mode = m_mode;
    const bool searching = mode == SearchMode::SearchAll || mode == SearchMode::SearchToMotion;
    // Key frames only: the later fragments of a key frame, which recorders
    // write without the key bit, still complete it.
    const bool keyFrameGoesOn = p.fragmented && p.fragmentNumber > 0 && m_fragments.active;
    if (!p.keyFrame && !keyFrameGoesOn &&
        ((mode == SearchMode::Play && m_playKind == PlayKind::FastForward) || (searching && m_quickSearch)))
        return 0;
    const uint32_t time = m_files.CurrentStart() + p.timeStamp;
    if (!p.fragmented) {
        QueueFrame(p.payload, p.payloadLength, time, p.keyFrame, m_files.LastPacketOffset());
        ThrottleReader();
        return 1;
    }
    Reassembly& f = m_fragments;
    if (p.fragmentNumber == 0) {
        f = {};
        if (p.frameSize <= kLargestFrame) {
            f.active = true;
            f.frameSize = p.frameSize;
            f.packetOffset = m_files.LastPacketOffset();
            f.keyFrame = p.keyFrame;
            f.bytes.reserve(p.frameSize + kReassemblySlack);
        }
    }
    if (f.active) {
        // Fragments that carry more than their frame drop it.
        if (f.bytes.size() + p.payloadLength > f.frameSize + kReassemblySlack)
            f = {};
        else if (p.payloadLength)
            f.bytes.insert(f.bytes.end(), p.payload, p.payload + p.payloadLength);
    }
    if (p.fragmentNumber + 1 == p.fragmentCount && f.active) {
        const uint32_t length = std::min<uint32_t>(f.frameSize, uint32_t(f.bytes.size()));
        // Recorders mark the first fragment of a key frame, not always the last.
        QueueFrame(f.bytes.data(), length, time, p.keyFrame || f.keyFrame, f.packetOffset);
        f = {};
    }
    ThrottleReader();
    return 1;
}

void CMsearchEngine::QueueFrame(const uint8_t* bytes, uint32_t length, uint32_t time, bool keyFrame,
                                uint32_t packetOffset)
{
    // The stream header goes in front of the first frame of each file, which
    // may queue behind the last frames of the file before.
    std::vector<uint8_t> withHeader;
    if (m_prependHeader.exchange(false) && !m_makerStream && !(length > 3 && bytes[3] == 0xB3)) {
        withHeader.reserve(m_streamHeader.length + length);
        withHeader.assign(m_streamHeader.bytes.data(), m_streamHeader.bytes.data() + m_streamHeader.length);
        withHeader.insert(withHeader.end(), bytes, bytes + length);
        bytes = withHeader.data();
        length = uint32_t(withHeader.size());
    }
    size_t queued = 0;
    {
        std::lock_guard lock(m_queueLock);
        m_queue.AddFrame(bytes, length,
                         {time, keyFrame, m_currentFile.load(), packetOffset, m_files.CurrentRepeatedHour()});
        queued = m_queue.Count();
    }
    // The frame that fills the queue holds the reader back at once, from the
    // count it made: looked at later, the decoder may already have taken the
    // queue back below the limit, and the reader would read on without ever
    // having stopped.
    if (queued >= kThrottleHigh)
        HoldReaderAtLimit();
    m_framesReady.Set();
}

// A count that has since fallen to the low mark is not lost: the decode
// thread looks again after every picture and when the queue runs empty.
void CMsearchEngine::HoldReaderAtLimit()
{
    std::lock_guard lock(m_throttleLock);
    if (m_requests.stop)
        return;
    m_readerGo.ResetEvent();
    m_throttled = true;
}

// The decode thread, finding the queue empty, resets m_framesReady before it
// looks at this flag and waits on the event afterwards: the event is set
// after the flag so that a wait begun just before the flag changed ends.
void CMsearchEngine::MarkEndOfFiles()
{
    m_endOfFiles = true;
    m_framesReady.Set();
}

// Both threads call this; the count and the events it sets from it are
// taken together, so that the last call leaves the events of the last count.
// A reader asked to stop is never held back: the stop's wake-up is not lost
// to a reset that follows it.
void CMsearchEngine::ThrottleReader()
{
    std::lock_guard lock(m_throttleLock);
    const size_t queued = m_queue.Count();
    if (m_requests.stop) {
        m_readerGo.Set();
        return;
    }
    if (queued > kThrottleLow && queued < kThrottleHigh)
        return;
    if (queued >= kThrottleHigh) {
        m_readerGo.ResetEvent();
        m_throttled = true;
        return;
    }
    // Past the last file the reader waits, unless a new run was asked for
    // since it opened its file: that run's request must not be slept through.
    if (m_endOfFiles && m_request == m_takenRequest)
        m_readerGo.ResetEvent();
    else
        m_readerGo.Set();
    m_throttled = false;
    // m_framesReady is reset by the decode thread alone, which looks at the
    // queue and the end of files again after resetting it: a reset here
    // could swallow the signal of the end of files.
}

} // namespace qarn::trovix
