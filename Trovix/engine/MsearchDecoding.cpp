// The decode thread of the search engine: the decoder pulls frames from the
// queue and delivers pictures, which are shown, searched and paced here.

#include "Trovix/engine/MsearchEngine.h"

#include "Platform/Clock.h"
#include "Platform/ThreadStart.h"

#include <cstdio>
#include <cstring>

namespace qarn::trovix {

namespace {

constexpr uint32_t kPeekBytes = 100000;
constexpr uint32_t kSmallestFirstFrame = 128;

bool Searching(SearchMode mode)
{
    return mode == SearchMode::SearchAll || mode == SearchMode::SearchToMotion;
}

} // namespace

// Creates the decoder and initializes it on the calling thread from the frame at the head of the
// queue, so a frame must be queued before the call. The decode thread starts only after that; the
// decoder then pulls its data through OnEncodedFrameRequest and hands pictures back through
// OnDecodedFrame.
void CMsearchEngine::StartDecodeThread()
{
    {
        std::lock_guard lock(m_codecLock);
        m_decoder.reset();
        m_decoder = m_decoders.Create(m_codecGuid);
    }
    bool haveDecoder = false;
    {
        std::lock_guard lock(m_codecLock);
        haveDecoder = m_decoder != nullptr;
    }
    if (!haveDecoder)
        m_host.ShowMessage(SearchMessage::Fixed, "Video Decoder creation failure !");
    if (!InitDecoder() || m_requests.stop)
        return;
    m_readerGo.ResetEvent();
    std::lock_guard lock(m_codecLock);
    // Noted before the thread exists: otherwise a reader entering WaitForQueueDrained at once
    // could take the new decoder for one that has ended.
    NoteDecoderActivity(true, false);
    m_decodeThread = platform::StartThread([this] {
        m_framesReady.Wait();
        if (!m_requests.stop)
            RunDecoder();
        NoteDecoderActivity(false, false);
    });
}

void CMsearchEngine::NoteDecoderActivity(bool decoding, bool waitingForFrames)
{
    {
        std::lock_guard lock(m_activityLock);
        m_decoding = decoding;
        m_waitingForFrames = waitingForFrames;
    }
    m_activityChanged.notify_all();
}

// On the reader thread: until the decode thread has handled every queued
// frame and asks for more, has ended, or is being stopped.
void CMsearchEngine::WaitForQueueDrained()
{
    std::unique_lock lock(m_activityLock);
    m_activityChanged.wait(lock, [this] {
        // An empty queue alone does not show that the last frame is handled, as the decoder may
        // still be working on it; the waiting flag shows that it came back for more. The flag
        // alone may date from before newer frames were queued, so both are tested.
        return !m_decoding || m_decoderStopping || m_requests.stop || (m_waitingForFrames && m_queue.Count() == 0);
    });
}

bool CMsearchEngine::InitDecoder()
{
    const uint8_t* head = nullptr;
    const uint32_t length = m_queue.PeekFrame(head, kPeekBytes);
    if (length < kSmallestFirstFrame) {
        m_readerGo.ResetEvent();
        m_host.ShowMessage(SearchMessage::WrongPassword, "Wrong file or incorrect password.");
        return false;
    }
    // With no decoder the thread still starts: RunDecoder then does nothing, and the thread's
    // closing note releases a reader held in WaitForQueueDrained.
    if (!m_decoder)
        return true;
    {
        // A pause that came while the old decoder was being stopped holds
        // the new one.
        std::lock_guard lock(m_runLock);
        m_decoderStopping = false;
        if (m_paused)
            m_run.ResetEvent();
    }
    int width = 0;
    int height = 0;
    const bool fieldCoded = m_parser.VideoProperty().fieldCoding == 2;
    const bool ok = m_decoder->Initialize(
        head, int32_t(length), fieldCoded, [this](uint8_t* buffer, int32_t size) { return OnEncodedFrameRequest(buffer, size); },
        [this](const PicturePlanes& picture) { OnDecodedFrame(picture); }, width, height);
    if (!ok) {
        m_mode = SearchMode::Idle;
        m_width = 0;
        m_height = 0;
        m_decoderStopping = true;
        m_host.ShowMessage(SearchMessage::WrongPassword, "Wrong file or incorrect password.");
        // Takes the codec lock itself, and std::mutex is not recursive, so the lock for dropping
        // the decoder is taken separately further down.
        ClearDecoderBuffer();
        m_acceptedFile = -1;
        m_passwordDigest = 0;
        StartPlayTimer(1);
        {
            std::lock_guard lock(m_codecLock);
            m_decoder.reset();
        }
        m_readerGo.ResetEvent();
        return false;
    }
    m_readerGo.Set();
    m_width = width;
    m_height = height;
    if (Searching(m_mode)) {
        std::lock_guard lock(m_frameLock);
        // StartAnalytics returns at once while a connection is open, so the old one is closed
        // first. The new connection and the search blocks use the picture size stored just above.
        StopAnalytics();
        StartAnalytics();
        BuildSearchArea();
    }
    m_window.SetPictureSize(width, height, width / 2, height / 2);
    return true;
}

void CMsearchEngine::RunDecoder()
{
    ISearchDecoder* decoder = nullptr;
    {
        std::lock_guard lock(m_codecLock);
        // Only the pointer is fetched under the lock. Decoding with the lock held would block
        // ClearDecoderBuffer for the whole run. StopDecoder joins this thread before it destroys
        // the decoder, which keeps the pointer valid.
        decoder = m_decoder.get();
    }
    if (decoder && !m_decoderStopping)
        decoder->BeginDecode();
}

int32_t CMsearchEngine::OnEncodedFrameRequest(uint8_t* buffer, int32_t size)
{
    while (!m_decoderStopping) {
        if (m_queue.Count() == 0) {
            // Reset before the stop flag is tested and the queue read again below. StopDecoder
            // raises the flag before it sets this event, so a stop whose signal is wiped out here
            // is still noticed before the wait.
            m_framesReady.ResetEvent();
            // Every picture queued so far is handled: a reader held at the
            // limit, or waiting to change the format, goes on.
            NoteDecoderActivity(true, true);
            ThrottleReader();
            // The last file has been read and its frames are all out: a run
            // whose end lies beyond the last picture ends here. The mode is
            // read under the per-picture lock: the maker's library may be
            // ending the run on its own thread at this moment.
            if (m_endOfFiles) {
                std::lock_guard lock(m_frameLock);
                if (m_mode != SearchMode::GoTo)
                    EndOfRange();
            }
        }
        for (;;) {
            if (m_decoderStopping)
                return 0;
            int complete = 0;
            uint32_t n = 0;
            FrameInfo info;
            {
                std::lock_guard lock(m_queueLock);
                n = m_queue.ReadFrame(buffer, uint32_t(size), complete);
                info = m_queue.Current();
            }
            if (n > 0) {
                NoteDecoderActivity(true, false);
                // Until a frame is complete, the time and place stay those of the frame before it.
                if (complete) {
                    m_currentTime = info.time;
                    m_frameFileIndex = info.fileIndex;
                    m_dstFrame = info.repeatedHour;
                    // Stays at the latest key frame while other frames pass. A span's row takes
                    // this offset as its start, and PlayFrom and JumpTo later seek to it.
                    if (info.keyFrame)
                        m_keyPacketOffset = info.packetOffset;
                }
                if (m_makerStream) {
                    // The time travels behind the frame in the same buffer; the returned length
                    // does not count these four bytes.
                    if (n + 4 < uint32_t(size)) {
                        const uint32_t time = m_currentTime;
                        std::memcpy(buffer + n, &time, 4);
                    } else {
                        m_host.ShowMessage(SearchMessage::Fixed, "error, Encoded frame size too big");
                    }
                }
                return int32_t(n);
            }
            if (m_queue.Count() == 0)
                break;
        }
        m_framesReady.Wait();
    }
    return 0;
}

bool CMsearchEngine::PictureCounts() const
{
    const SearchMode mode = m_mode;
    const uint32_t current = m_currentTime;
    // A whole-range search after a repeated file skips the start test but keeps the end test
    // below. A search for the next motion counts from its first picture, whatever the start time.
    const bool reached = (mode == SearchMode::SearchAll && m_previousFileRepeated) ||
                         mode == SearchMode::SearchToMotion ||
                         (mode != SearchMode::Idle && current >= m_startTime);
    if (!reached)
        return false;
    // Both ends are included: for a range of 1000 to 2000, pictures at 1000 and 2000 count, 999
    // and 2001 do not. GoTo has no upper limit because its end equals its start: a jump to 5000
    // must accept a first picture at 5040.
    if (mode == SearchMode::SearchAll || mode == SearchMode::Play)
        return m_endTime >= current;
    return true;
}

void CMsearchEngine::OnDecodedFrame(const PicturePlanes& picture)
{
    if (!picture.y)
        return;
    {
        // Covers the analysis and the end of the run, so StopRun and EndOfRange cannot interleave
        // with a picture. The sleeps and the pause come after it is released; a held run would
        // otherwise block StopRun.
        std::lock_guard lock(m_frameLock);
        if (!m_decoderStopping) {
            if (picture.width != m_width || picture.height != m_height) {
                m_width = picture.width;
                m_height = picture.height;
                m_window.SetPictureSize(picture.width, picture.height, picture.width / 2, picture.height / 2);
            }
            const SearchMode mode = m_mode;
            if (PictureCounts()) {
                if (Searching(mode))
                    AnalysePicture(picture);
                if (m_showSearchFrames || m_results.HasPendingSpan() || mode == SearchMode::Play)
                    m_window.SetFrame(picture);
                if (mode == SearchMode::GoTo && m_currentTime >= m_startTime)
                    m_host.SetTimeText(TimeText(m_currentTime));
            }
            ThrottleReader();
            // Read again because a failing server makes AnalysePicture set the mode to Idle, and
            // that run must not be ended a second time.
            const SearchMode now = m_mode;
            const bool endsAtOnce = now == SearchMode::SearchAll || now == SearchMode::Play || now == SearchMode::GoTo;
            // The picture at the end time has been analysed by now. A search for the next motion
            // passes the end time in earlier files and stops there only in the last one.
            if (m_currentTime >= m_endTime && (endsAtOnce || (now == SearchMode::SearchToMotion && IsLastFile())))
                EndOfRange();
            // An open span means motion was found. The run is only paused: the mode, the span and
            // the server connection remain, so SetRunning(true) continues the same search.
            if (m_mode == SearchMode::SearchToMotion && m_host.HasResultList() && m_results.HasPendingSpan())
                SetRunning(false);
        }
    }
    const SearchMode mode = m_mode;
    if (mode == SearchMode::Play && m_playKind == PlayKind::Normal && m_currentTime >= m_startTime &&
        !m_decoderStopping)
        SleepOnStop(uint32_t(500 - 100 * m_speed));
    if (!(m_makerStream && Searching(mode)))
        SleepOnStop(10);
    // A paused run is held here, inside the decoder's callback. StopDecoder sets the event after
    // raising the flag, so a thread already waiting is let go.
    if (!m_decoderStopping)
        m_run.Wait();
}

void CMsearchEngine::AnalysePicture(const PicturePlanes& picture)
{
    const uint8_t* rgb = m_window.ConvertFrame(picture);
    const int answer = m_analytics.processFrame(rgb, m_currentTime);
    if (m_results.OnAnswer(answer, m_currentTime, CurrentPlace()) != AnswerEffect::Error)
        return;
    // No server, or a server that fails: say so once and end the run.
    if (m_analyticsRefused.exchange(true))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "error in processframe %d", answer);
    m_host.ShowMessage(SearchMessage::Fixed, text);
    EndRunRefused();
}

void CMsearchEngine::EndRunRefused()
{
    StopAnalytics();
    // Dropped without a row, unlike EndOfRange, which writes a span that is long enough.
    m_results.ResetPendingSpan();
    HoldRun();
    m_readerGo.ResetEvent();
    m_mode = SearchMode::Idle;
    m_jumpInCurrentFile = false;
    StartPlayTimer(1);
}

// Under the per-picture lock. A run ends once: the decode thread and the
// maker library's thread may both find its end.
void CMsearchEngine::EndOfRange()
{
    // Kept in a local because the mode is set to Idle before the timer is chosen from it.
    const SearchMode mode = m_mode;
    if (mode == SearchMode::Idle)
        return;
    if (mode == SearchMode::SearchAll || mode == SearchMode::SearchToMotion) {
        m_results.FlushPending(CurrentPlace());
        StopAnalytics();
    }
    HoldRun();
    m_readerGo.ResetEvent();
    m_mode = SearchMode::Idle;
    m_jumpInCurrentFile = false;
    if (mode == SearchMode::GoTo)
        StartPlayTimer(3);
    else if (m_playKind == PlayKind::Jump)
        StartPlayTimer(2);
    else
        StartPlayTimer(1);
}

} // namespace qarn::trovix
