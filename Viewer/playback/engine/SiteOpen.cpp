// Opening recordings, closing them, taking the records the file source
// delivers, and moving on to the next or previous hourly file.

#include "Viewer/playback/engine/ClientSite.h"

#include "Platform/Messages.h"
#include "Viewer/playback/engine/CameraName.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

namespace qarn::engine {

namespace msg = qarn::platform;

namespace {

// Takes a site from a chosen time or neighbouring file to running playback, and back to closed.
// OpenAtTime finds the path, closes the current recording and opens the new one, either in the
// point-of-sale window or through a file source. The source then hands its records to
// HandleRecord: the header leads to the start command, and media packets start decoding and sound
// and drive flow control. At the end of a file a posted message leads to ChangeFile, which enters
// OpenAtTime again. The m_stop flag ties these together: closing raises it, records are refused
// while it stands, and opening lowers it.
constexpr int kNativeWidth = 320;
constexpr int kNativeHeight = 240;
constexpr int kLayoutStep = 80;
constexpr uint32_t kFileChangeSettleMs = 10;

// Looks for the text anywhere in the path, in all capitals or all small letters. An empty path
// gives false.
bool IsPosPath(const std::string& path)
{
    return path.find(".XML") != std::string::npos || path.find(".xml") != std::string::npos;
}

// The ninth character after the last backslash: 'd' marks the repeated hour.
bool NameMarksRepeatedHour(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    // For "C:\rec\12345678d.x" the last backslash is at 6, so the character tested is at 15, the
    // 'd'. A name too short to have a ninth character gives false.
    const size_t at = (slash == std::string::npos ? 0 : slash + 1) + 8;
    return at < path.size() && (path[at] == 'd' || path[at] == 'D');
}

} // namespace

// True does not always mean that a file was opened: it is also returned when there is no further
// file, when the channel is out of use and when it is not visible. False means a wrong password,
// no recording at all or a failed open.
bool CClientSite::OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
    int repeated, OpenKind kind)
{
    m_demux.SetAudioEnabled(true);
    bool releasePicture = false;
    PlayState& state = m_engine.State();
    // Only an open by time carries a date; ChangeFile passes zeros, which must not overwrite the
    // stored day.
    if (kind == OpenKind::AtTime) {
        state.year = year;
        state.month = month;
        state.day = day;
    }
    state.hour = hour;
    state.minute = minute;
    state.second = second;
    state.repeatedHour = repeated;

    IRecordingIndex* index = m_engine.Index();
    std::string path;
    if (index) {
        if (kind == OpenKind::AtTime)
            path = index->FindFileForTime(year, month, day, hour, minute, second, repeated, m_channel);
        else if (kind == OpenKind::Next)
            path = index->NextFileForChannel(m_channel);
        else
            path = index->PreviousFileForChannel(m_channel);
    }
    const bool pos = IsPosPath(path);

    if (path.empty()) {
        // The channel has recordings but none fits: the flag is set and the current recording
        // stays open and untouched.
        if (index && index->ChannelHasFiles(m_channel)) {
            if (kind == OpenKind::Next)
                m_noNextFile = true;
            else if (kind == OpenKind::Previous)
                m_noPrevFile = true;
            return true;
        }
        releasePicture = true;
    } else {
        m_noNextFile = false;
        m_noPrevFile = false;
        if (m_visible) {
            PasswordState& passwords = m_engine.Passwords();
            // The check runs for point-of-sale files too, but its refusal does not stop them. A
            // refusal returns before anything is closed, so the current recording stays.
            if (!m_engine.Checker().CheckRecordingPassword(path, m_demux) && !pos) {
                m_engine.Services().view.PostViewMessage(msg::WM_CHANNEL_REQUEST, msg::kChannelWrongPassword, 0);
                passwords.wrongPasswordFlag = true;
                return false;
            }
            passwords.wrongPasswordFlag = false;
            ViewServices& view = m_engine.Services().view;
            if (state.skinDialogCount != 0 && view.HasTimeLine())
                view.SetTimeLineRowTitle(m_channel, GetCameraName(path));
        }
    }

    // Held to the end, so closing the old recording and opening the new one count as one step.
    // m_outOfUse is read under it.
    std::lock_guard lock(m_openLock);
    if (m_outOfUse)
        releasePicture = true;
    // Raises the stop and wakes waiting threads first, so that CloseRecording does not wait for a
    // supply that sleeps.
    SignalStop();
    CloseRecording(false, releasePicture);
    if (m_outOfUse) {
        SetChannelLabel();
        return true;
    }
    if (!m_visible)
        return true;
    if (path.empty()) {
        SetChannelLabel();
        return false;
    }

    // Prepare.
    m_opened = true;
    m_engine.Words().openingMask.fetch_or(ChannelBit(m_channel));
    m_path = path;
    m_engine.ResetPanoramaCursor();
    m_endState = kEndNone;
    m_liveEnd = false; // a stale live end would move this file on early
    m_clock = kNoSlotTime;
    // HandleHeader turns this into the starting point. For the next file 0 is never past the
    // file's start, so play begins at its first moment.
    if (kind == OpenKind::Next) {
        m_shownTime = 0;
    } else if (kind == OpenKind::Previous) {
        m_shownTime = kNoSlotTime;
    } else {
        SlotTime t = 0;
        ComposeTimeMs(state.hour, state.minute, state.second, millisecond, repeated, t);
        m_shownTime = t;
    }
    // Must follow CloseRecording, which raised it: with the flag up, HandleRecord would refuse the
    // new file's first records.
    m_stop = false;
    m_mode = kPlayPause;
    // Lets the decode supply wait after the first picture when the view plays backwards. Files
    // reached by moving on do not wait.
    m_awaitTurn = kind == OpenKind::AtTime;
    m_builder.Prepare();
    if (m_video) {
        m_video->SetClockRef(&m_clock);
        m_video->ClearBuffer();
    }

    if (pos) {
        // Without a video window the reader gets an empty rectangle.
        if (!index || !m_pos || !m_pos->OpenFile(path, m_channel, m_video ? m_video->WindowRect() : ViewRect{}, &m_clock)) {
            FailOpen();
            return false;
        }
        return true;
    }
    return OpenRecording(path, kind);
}

// Undoes the two marks OpenAtTime sets. CloseRecording calls it as well, so those marks have to be
// set after the close.
void CClientSite::FailOpen()
{
    m_opened = false;
    m_engine.Words().openingMask.fetch_and(~ChannelBit(m_channel));
}

bool CClientSite::OpenRecording(const std::string& path, OpenKind kind)
{
    m_flowHighMark = 60;
    const EngineServices& services = m_engine.Services();
    auto source = std::make_unique<CQSFFileSource3>(services.timers, &m_engine.State());
    // Every failure leaves the channel closed and no longer opening, so that
    // the master clock does not wait for it.
    if (!source->Attach(this) || !m_engine.Index()) {
        FailOpen();
        return false;
    }
    if (!source->Open(path)) {
        FailOpen();
        // Of the errors at this point just this one is shown to the user; others end the open
        // quietly.
        if (source->GetLastErrorText() == "improperly closed file")
            services.prompter.MessageBox(source->GetLastErrorText(), services.view.ApplicationName(),
                msg::MB_ICONERROR);
        return false;
    }
    // Has to be ready before Start, since the records the source delivers go through HandleRecord
    // into the demux.
    m_demux.Open(this, m_audio.get(), this);
    m_demux.SetRepeatedHourFile(NameMarksRepeatedHour(path) || m_engine.Index()->IsRepeatedByHeader(path));
    if (m_video)
        m_video->ClearFirstFrameMarker();
    {
        // Command senders test m_source under this lock, so it is also put in place under it.
        std::lock_guard lock(m_commandLockSource);
        m_source = std::move(source);
    }
    if (!m_source->Start(this, kind == OpenKind::Previous ? 1 : -1)) {
        // The text is copied now because the source that holds it is destroyed just below.
        const std::string error = m_source->GetLastErrorText();
        {
            std::lock_guard lock(m_commandLockSource);
            m_source->Stop();
            m_source.reset();
        }
        m_demux.Reset();
        FailOpen();
        // No message when the channel was stopped meanwhile: the failure is then the result of
        // closing.
        if (!m_stop)
            services.prompter.MessageBox(error, services.view.ApplicationName(), msg::MB_ICONERROR);
        return false;
    }
    m_pictureWidth = m_demux.Objects().videoProperty.width;
    m_pictureHeight = m_demux.Objects().videoProperty.height;
    PlaceSingleChannel();
    return true;
}

// Applies to a single channel on screen without a fixed layout.
void CClientSite::PlaceSingleChannel()
{
    const PlayState& state = m_engine.State();
    if (!m_video || state.screenMode.load() != 1 || state.fixedLayout)
        return;
    ViewRect area = m_engine.Services().view.SkinVideoArea();
    if (area.IsEmpty())
        area = kDefaultVideoArea;
    ViewRect place = area;
    if (m_pictureWidth == kNativeWidth && m_pictureHeight == kNativeHeight && state.nativeSize == 1) {
        // Takes whole steps of 80 off the space beyond the native size. An area of 1000 by 600
        // gives 320 + 680 % 80 = 360 by 240 + 360 % 80 = 280, centred with margins of 320 and 160.
        const int width = kNativeWidth + (area.Width() - kNativeWidth) % kLayoutStep;
        const int height = kNativeHeight + (area.Height() - kNativeHeight) % kLayoutStep;
        place.left = area.left + (area.Width() - width) / 2;
        place.top = area.top + (area.Height() - height) / 2;
        place.right = place.left + width;
        place.bottom = place.top + height;
    }
    m_video->PlaceWindow(place);
    InvalidateVideo();
}

void CClientSite::SignalStop()
{
    m_deliveryPending = false;
    m_stop = true;
    m_fileChangePending = false;
    // Set after m_stop, so that a decode supply woken by it sees the stop and returns.
    m_dataEvent.Set();
    if (m_pos)
        m_pos->StopReader();
}

// Takes the recording down in a fixed order: refuse records, stop the source, end the window's
// threads, and only then clear what those threads used. It can also be called when nothing is
// open.
void CClientSite::CloseRecording(bool deletePosWindow, bool releasePicture)
{
    m_demux.Reset();
    m_stop = true;
    m_open = false;
    FailOpen();
    if (m_pos) {
        m_pos->StopReader();
        if (deletePosWindow)
            m_pos.reset();
    }
    std::unique_ptr<CQSFFileSource3> source;
    {
        std::lock_guard lock(m_commandLockSource);
        if (m_source)
            m_source->Stop();
        // Moved out under the lock, so later commands find no source. The object itself lives on
        // until the threads have ended and is destroyed outside the lock.
        source = std::move(m_source);
    }
    m_builder.Reset();
    if (m_video) {
        // Wakes a supply that waits for frames; otherwise WaitThreads would wait for a thread that
        // sleeps.
        m_dataEvent.Set();
        m_video->StopThreads(releasePicture);
        m_video->WaitThreads(releasePicture);
        m_forceReverse = false; // the decode thread has ended
        {
            std::lock_guard lock(m_frameQueue.Mutex());
            m_frameQueue.Clear();
        }
        m_video->ClearBuffer();
        m_video->Invalidate();
    }
    m_paused = false;
    source.reset();
    m_framesReceived = 0;
    m_decodingStarted = false;
    m_makerStream = false;
    m_seekMark = -1;
    m_lastSecond = -1;
    m_lastMinute = -1;
    m_frameCounter = 0;
    StopAudio(false);
    // StopAudio returns at once when the decoder is not ready, so the output is emptied and the
    // flag cleared here in any case.
    if (m_audio)
        m_audio->Reset();
    m_audioStarted = false;
    m_path.clear();
    // A wake-up left over from closing must not reach the next recording's supply. The closed
    // event comes last, when the state is ready for a new open.
    m_dataEvent.ResetEvent();
    m_closedEvent.Set();
}

// Returns 0 when the site is stopped or the header is refused, otherwise 1.
int CClientSite::HandleRecord(std::vector<uint8_t>&& record, int code, int show)
{
    if (show == 0) {
        // While a delivery is pending the decode supply leaves the queue alone; the next record
        // with a non-zero show wakes it.
        m_deliveryPending = true;
    } else if (m_deliveryPending) {
        m_dataEvent.Set();
        m_deliveryPending = false;
    }
    if (code == CQSFSource::kCodeEnd) {
        m_deliveryPending = false;
        {
            std::lock_guard lock(m_frameQueue.Mutex());
            // No later frame will follow to complete the last one, so it is marked for display,
            // and the supply is woken to act on the end.
            m_frameQueue.SetTailDisplayFlag(1);
        }
        m_dataEvent.Set();
        return 1;
    }
    if (m_stop)
        return 0;
    int packetResult = CQSFDemux::kPacketHeld;
    const int fed = code == CQSFSource::kCodeHeader
        ? m_demux.Feed(record.data(), record.size(), &packetResult, show)
        : m_demux.FeedPacket(std::move(record), &packetResult, show);
    if (fed == CQSFDemux::kFeedPacket) {
        HandleMediaPacket(packetResult);
        return m_stop ? 0 : 1;
    }
    if (fed == CQSFDemux::kFeedFileHeader)
        return HandleHeader();
    return 1;
}

void CClientSite::HandleMediaPacket(int packetResult)
{
    m_makerStream = CurrentVideoGuid() == qsf::kMakerH264Guid;
    if (m_makerStream)
        m_audioMuted = false;
    const bool video = packetResult != CQSFDemux::kPacketAudio;
    const bool queued = packetResult == CQSFDemux::kPacketQueued;
    if (video && (m_decodingStarted || queued)) {
        if (queued) {
            if (m_decodingStarted && !m_paused && GetQueuedFrameCount() <= 1)
                m_dataEvent.Set();
            ++m_framesReceived;
        }
        // The first queued frame tries to start the decoder. While paused this is put off until a
        // packet arrives after the pause.
        if (m_framesReceived > 0 && !m_decodingStarted && !m_paused) {
            m_decodingStarted = true;
            if (m_video && m_video->IsPaused() && m_mode != kPlayStepForward)
                m_video->SetPause(false);
            const DecodeStart started = StartDecoding();
            if (started == DecodeStart::NeedMoreData) {
                m_decodingStarted = false; // tried again with the next delivery
            } else if (started == DecodeStart::Refused) {
                // Posted rather than closed here: this runs inside the source's delivery, and
                // closing would destroy that source.
                PostSelf(msg::WM_SITE_CLOSE_RECORDING, 0, msg::kCloseReasonDecodeFailed);
                return;
            }
        } else {
            m_dataEvent.Set();
        }
    }
    // A packet of this one length serves the sound as well, though it does not count as audio.
    const bool audioPacket = !video || m_demux.Objects().packet.totalLength == qsf::kMakerH264SkippedPacketLength;
    if (audioPacket && m_audio) {
        const PlayState& state = m_engine.State();
        const int mode = state.playMode.load();
        // Sound that may not be heard is emptied out with each packet, so that it does not pile
        // up.
        if (m_audioMuted || state.speed.load() != 0) {
            m_audio->Reset();
        } else {
            if (!m_audioStarted && mode == kPlayForward) {
                // Sound starts afresh: what was queued before goes, then the
                // output starts. Reset after the start stopped the output it
                // had just started, with nothing to start it again: the sound
                // queued up unplayed, and at the file's end the channel
                // waited for it for good.
                m_audio->Reset();
                m_audioStarted = AutoStartAudio();
            }
            if (m_audioStarted && mode == kPlayForward && m_audio->IsDecoderReady() && m_audio->IsHeld()) {
                // Held sound comes back only on the selected channel; the others stay held.
                if (m_engine.Services().view.SelectedChannel() == m_channel)
                    m_audio->Resume();
                else
                    m_audio->Hold();
            }
        }
    }
    FlowControl();
}

int CClientSite::HandleHeader()
{
    if (!m_engine.Checker().CheckAccessPassword(m_demux)) {
        if (!m_stop) {
            if (m_video)
                m_video->SetPause(true);
            PostSelf(msg::WM_SITE_CLOSE_RECORDING, 0, msg::kCloseReasonAccessRefused);
        }
        return 0;
    }
    if (m_video)
        m_video->SetTitleText(m_demux.Title());
    const QsfFileProperty& file = m_demux.Objects().fileProperty;
    // Packs the date as year, month, day: 15 March 2024 becomes 0x07E8030F.
    m_recordingDate = uint32_t(file.year) << 16 | uint32_t(file.month & 0xFF) << 8 | uint32_t(file.day & 0xFF);
    const SlotTime start = m_demux.GetStartTime();
    const SlotTime shown = m_shownTime.load();
    // With a wanted time of 36900000 and a start of 36000000 play begins 900000 in. A wanted time
    // before the start begins at 0 instead of wrapping.
    const uint32_t t = shown >= start ? shown - start : 0;
    StartPlayback(t);
    return 1;
}

void CClientSite::StartPlayback(uint32_t relativeTime)
{
    if (m_stop)
        return;
    // The window reckons in full time while the command takes time from the start, so the start is
    // added back here.
    if (m_video)
        m_video->SetReferenceTime(relativeTime + m_demux.GetStartTime());
    SendCommand(streamcmd::kStart, nullptr, relativeTime);
}

void CClientSite::OnPosEndOfData()
{
    // Taking and clearing the end in one step means it is acted on once. It is dropped if the
    // direction has changed since.
    const int end = m_endState.exchange(kEndNone);
    if (m_stop)
        return;
    if (end == kEndBeginning && !ForwardMode())
        PostSelf(msg::WM_SITE_CHANGE_FILE, 1, 0);
    else if (end == kEndEnd && ForwardMode())
        PostSelf(msg::WM_SITE_CHANGE_FILE, 0, 1);
}

// The two flags match the two values of the posted message; previous wins if both are set.
void CClientSite::ChangeFile(bool previous, bool next)
{
    if (!m_stop) {
        if (previous)
            OpenAtTime(0, 0, 0, 0, 0, 0, 0, 0, OpenKind::Previous);
        else if (next)
            OpenAtTime(0, 0, 0, 0, 0, 0, 0, 0, OpenKind::Next);
    }
    m_engine.Services().clock.Sleep(kFileChangeSettleMs);
    // When there is no further file OpenAtTime returns before SignalStop clears this. Left set, it
    // would keep other channels waiting for their own file change.
    m_fileChangePending = false;
}

} // namespace qarn::engine
