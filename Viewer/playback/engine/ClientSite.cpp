/*
 * Joins one playback channel's video window, point-of-sale window and audio player to the engine.
 * Initialize makes the three from the engine's factories, and as each may be missing, the methods
 * test for it before use. Source events come in through PostOwnerMessage, which queues OnMessage
 * for later, or SendOwnerMessage, which runs it at once in the calling thread. For each picture,
 * ShownTimeTexts stores the new time and builds the overlay, and NoteShownTime keeps the date that
 * PrintPicture uses.
 */
#include "Viewer/playback/engine/ClientSite.h"

#include "Platform/Messages.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

#include <cstdio>

namespace qarn::engine {

namespace msg = qarn::platform;

// The command's numbers are big-endian: bytes 0 to 3 hold the type, 4 to 7 the zero, 8 to 11 the
// length, and byte 12 is the payload.
CClientSite::CClientSite(PlaybackEngine& engine, int channel) : m_engine(engine), m_channel(channel)
{
    // The ready-made pause command: type 0x20008, 0, payload length 1, payload byte.
    m_pauseCommand = {0x00, 0x02, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 1, 0};
}

CClientSite::~CClientSite()
{
    Destroy();
}

// The video window first (its decode thread reads the frame queue), then
// the point-of-sale window (its reader reports to the site), then the audio
// player. The engine stops the master clock, the audio feed and the window
// timers before any site goes, since they run over every site.
void CClientSite::Destroy()
{
    if (m_video) {
        m_video->StopThreads(true);
        // The queue and the window's buffers are cleared only after this wait, since the decode
        // thread may use them until it ends.
        m_video->WaitThreads(true);
        {
            std::lock_guard lock(m_frameQueue.Mutex());
            m_frameQueue.Clear();
        }
        m_video->ClearBuffer();
        m_video.reset();
    }
    if (m_pos) {
        m_pos->StopReader();
        m_pos.reset();
    }
    if (m_audio) {
        m_audio->CloseDecoder();
        m_audio->Reset();
        m_audio.reset();
    }
}

void CClientSite::Initialize()
{
    // Later calls do nothing, so windows already made are not replaced.
    if (m_initialized)
        return;
    m_initialized = true;
    const EngineServices& services = m_engine.Services();
    m_video = services.makeVideoWindow ? services.makeVideoWindow(m_channel) : nullptr;
    m_pos = services.makePosWindow ? services.makePosWindow(m_channel) : nullptr;
    m_audio = services.makeAudio ? services.makeAudio(m_channel) : nullptr;
}

void CClientSite::SetOutOfUse(bool outOfUse)
{
    m_outOfUse = outOfUse;
    if (m_video)
        m_video->SetOutOfUse(outOfUse);
}

void CClientSite::NoteFirstPicture()
{
    // Set before m_opened is cleared, so a channel being opened never looks neither opened nor
    // open to another thread. The atomic AND leaves the other channels' bits alone.
    m_open = true;
    m_opened = false;
    m_engine.Words().openingMask.fetch_and(~ChannelBit(m_channel));
}

void CClientSite::SignalStall()
{
    if (ForwardMode()) {
        // The state is written before the event is set, so whoever wakes on the event finds the
        // reason in place.
        m_endState = kEndEnd;
        m_dataEvent.Set();
    }
}

// Asks for the engine's play mode, which all channels share, not this channel's own m_mode.
bool CClientSite::ForwardMode() const
{
    const int mode = m_engine.State().playMode.load();
    return mode == kPlayForward || mode == kPlayFastForward || mode == kPlayStepForward;
}

bool CClientSite::IsMakerStream() const
{
    return m_makerStream.load();
}

// The queued call holds a plain pointer to this site, so the site must still exist when the call
// runs.
void CClientSite::PostSelf(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    m_engine.Services().ui.Post([this, message, wParam, lParam] { OnMessage(message, wParam, lParam); });
}

void CClientSite::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msg::WM_SOURCE_END:
        // The mode is tested on delivery, so an end queued before playback turned backwards is
        // ignored; the beginning is handled the same way round.
        if (ForwardMode()) {
            m_endState = kEndEnd;
            m_dataEvent.Set();
        }
        break;
    case msg::WM_SOURCE_BEGIN:
        if (!ForwardMode()) {
            m_endState = kEndBeginning;
            m_dataEvent.Set();
        }
        break;
    case msg::WM_SITE_CLOSE_RECORDING:
        if (m_source && (lParam & (msg::kCloseReasonDecodeFailed | msg::kCloseReasonAccessRefused))) {
            SignalStop();
            CloseRecording(false, false);
        }
        break;
    case msg::WM_SITE_CHANGE_FILE:
        ChangeFile(wParam == 1, lParam == 1);
        break;
    case msg::WM_SITE_OPEN_RESULT:
        if (!m_stop) {
            // Without bit 0 the reason sent is 0, which the close case above ignores, so the
            // recording stays open.
            PostSelf(msg::WM_SITE_CLOSE_RECORDING, 0, (lParam & 1) ? lParam : 0);
            m_opened = false;
            m_engine.Words().openingMask.fetch_and(~ChannelBit(m_channel));
        }
        break;
    default:
        break;
    }
}

void CClientSite::PostOwnerMessage(uint32_t message)
{
    PostSelf(message, 0, 0);
}

void CClientSite::SendOwnerMessage(uint32_t message)
{
    OnMessage(message, 0, 0);
}

qsf::Guid CClientSite::CurrentVideoGuid() const
{
    return m_demux.Objects().videoProperty.guid;
}

// Once a stop is signalled, records still arriving are dropped and 0 is returned.
int CClientSite::OnRecord(std::vector<uint8_t>&& record, int code, int show)
{
    if (m_stop)
        return 0;
    return HandleRecord(std::move(record), code, show);
}

void CClientSite::AddFrame(QsfMediaBlock&& frame)
{
    std::lock_guard lock(m_frameQueue.Mutex());
    m_frameQueue.AddFrame(std::move(frame));
}

int CClientSite::GetQueuedFrameCount()
{
    std::lock_guard lock(m_frameQueue.Mutex());
    return m_frameQueue.GetCount();
}

bool CClientSite::IsPosDataChannel(int channel) const
{
    return m_pos && m_pos->ShowsChannel(channel);
}

bool CClientSite::HasFirstPicture() const
{
    // IsPosChannel is true only when m_pos exists, so it can be used here without another test.
    if (IsPosChannel())
        return m_pos->HasFirstPicture();
    return m_video && m_video->HasFirstPicture();
}

SlotTime CClientSite::GetVideoTime() const
{
    if (IsPosChannel())
        return m_pos->GetItemTime();
    return m_video ? m_video->GetPictureTime() : kNoSlotTime;
}

// A player with no queued blocks counts as silent even if its decoder is ready, which lets
// GetLeadingVideoTime consider the channel.
bool CClientSite::IsAudioPlaying() const
{
    return m_audio && m_audio->IsDecoderReady() && !m_audio->IsHeld() && m_audio->IsAudible()
        && m_audio->QueuedBlocks() > 0;
}

int32_t CClientSite::GetAudioTime() const
{
    return m_audio ? m_audio->HeardTime() : 0;
}

void CClientSite::DelayAudio(uint32_t ms)
{
    if (m_audio)
        m_audio->AddDelay(ms);
}

void CClientSite::FeedAudio(bool lastSitePaused)
{
    if (!m_audio)
        return;
    // m_audioStarted separates the two cases: before the start, a maker H.264 stream only gets its
    // idle output restarted; after it, each call feeds one step unless lastSitePaused is set.
    if (m_engine.State().makerH264.load() && m_open && !m_audioStarted && !m_audio->IsOutputPlaying())
        m_audio->RestartOutput();
    if (m_open && m_audioStarted && !lastSitePaused)
        m_audio->FeedStep();
}

void CClientSite::UpdateShownTime(SlotTime t)
{
    const OverlayTexts texts = ShownTimeTexts(t);
    if (m_video)
        m_video->SetOverlayTexts(texts, t);
    NoteShownTime(t);
}

OverlayTexts CClientSite::ShownTimeTexts(SlotTime t)
{
    const SlotTime previous = m_shownTime.exchange(t);
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(t, hour, minute, second, millisecond, repeated);
    const PlayState& state = m_engine.State();
    const int mode = state.playMode.load();
    OverlayTexts texts;
    if ((mode == kPlayForward && state.speed.load() == 0) || mode == kPlayStepForward) {
        // Counts pictures within one second: the first shows 01, the next 02, and a redraw with
        // the same time stays at 02. A new second starts again at 01. In other modes or speeds the
        // counter text stays empty.
        if (second == m_lastSecond && minute == m_lastMinute) {
            if (t != previous)
                ++m_frameCounter;
        } else {
            m_lastSecond = second;
            m_lastMinute = minute;
            m_frameCounter = 1;
        }
        char counter[16];
        std::snprintf(counter, sizeof counter, "%02d", m_frameCounter.load());
        texts.counter = counter;
    }
    // The date is one packed atomic value, so the drawing thread can't read a half-changed one.
    // 0x07E80305 gives 2024/03/05, and 0 gives 0000/00/00.
    const uint32_t day = m_recordingDate.load();
    char date[32];
    std::snprintf(date, sizeof date, "%.4d/%.2d/%.2d", int(day >> 16), int(day >> 8 & 0xFF), int(day & 0xFF));
    char time[32];
    std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d", hour, minute, second);
    texts.date = date;
    texts.time = time;
    texts.daylight = repeated == 1 ? "DayLight" : "";
    return texts;
}

void CClientSite::NoteShownTime(SlotTime t)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(t, hour, minute, second, millisecond, repeated);
    const QsfFileProperty& file = m_demux.Objects().fileProperty;
    // The date comes from the file and the time of day from t. The list is positional, with the
    // day of the week before the day.
    m_shownDate = {file.year, file.month, file.dayOfWeek, file.day, hour, minute, second};
    if (m_video)
        m_video->SetStreamInfo(file.year, file.month, file.day, m_audio && m_audio->IsDecoderReady());
}

void CClientSite::InvalidateVideo()
{
    if (m_video)
        m_video->Invalidate();
}

void CClientSite::RedrawVideo()
{
    if (m_video)
        m_video->RedrawWithoutForwardedPicture();
}

void CClientSite::OnMouseWheelZoom(int step, int screenX, int screenY)
{
    if (!m_video)
        return;
    const ViewRect r = m_video->ScreenRect();
    // The right and bottom edges are excluded, so a point on the border of two adjoining windows
    // zooms only one. The window gets coordinates relative to its own corner.
    if (screenX >= r.left && screenX < r.right && screenY >= r.top && screenY < r.bottom)
        m_video->ZoomAtPoint(step, screenX - r.left, screenY - r.top);
}

void CClientSite::PrintPicture(PrinterPage& page)
{
    if (m_video)
        m_video->PrintPicture(page, m_shownDate, m_channel + 1, m_demux.Title());
}

void CClientSite::SetChannelLabel()
{
    if (!m_video)
        return;
    // Channels count from 0 inside and from 1 on screen, so channel 0 is labelled "1.".
    m_video->SetTitleText(std::to_string(m_channel + 1) + ".");
    m_video->SetOverlayTexts({}, 0);
}

} // namespace qarn::engine
