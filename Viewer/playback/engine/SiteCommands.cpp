// Playback commands and audio control of a site.

#include "Viewer/playback/engine/ClientSite.h"

#include "Viewer/common/DebugTrace.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

#include <cstring>

namespace qarn::engine {

namespace {

// Carries out playback commands for one site and keeps its sound in step with them. ExecuteCommand
// picks the action. Mode changes go through SetPlayMode, which empties what was queued, sends the
// source a command to restart near the picture on screen, and then sets the sound for the new
// mode. Commands for a point-of-sale channel take the same sending path but end in
// HandlePosCommand, which applies them to the reader instead of a file source. ExecuteCommand
// holds m_commandLock while the senders below it take m_commandLockSource, so the two locks are
// taken in that order.
constexpr int kCommandPause = 10;
constexpr int kCommandSeek = 12;
constexpr int kCommandCentre = 21;
// Volumes run from 0 to kFullVolume; these two negative values are special requests that
// SetAudioVolume tests for before it treats a value as a level.
constexpr int kVolumeOff = -1;
constexpr int kVolumeMute = -2;
constexpr int kFullVolume = 10000;
constexpr int kMuteAllFromScreenMode = 16;

// The arguments of a play or step command: the time in the first four bytes as it lies in memory,
// then 1 for forwards or 0 for backwards. HandlePosCommand reads them back at payload offsets 0
// and 4, so both sides must change together.
struct DirectedTime {
    std::array<uint8_t, 5> bytes{};
    DirectedTime(uint32_t time, bool forward)
    {
        std::memcpy(bytes.data(), &time, sizeof time);
        bytes[4] = forward ? 1 : 0;
    }
};

} // namespace

void CClientSite::SendCommand(uint32_t type, const uint8_t* arguments, uint32_t extraTime)
{
    // TogglePause and FlowControl already hold this lock when they call SendPauseCommand, which
    // takes it again, so it must allow the same thread to enter twice.
    std::lock_guard lock(m_commandLockSource);
    const uint8_t* buffer = nullptr;
    int length = 0;
    m_builder.Build(type, arguments, buffer, length);
    if (length <= 0)
        return;
    if (IsPosChannel()) {
        HandlePosCommand(buffer, static_cast<size_t>(length));
    } else if (m_source) {
        m_source->Command(buffer, static_cast<size_t>(length), extraTime);
        TakeSeekMark();
    }
}

void CClientSite::SendPauseCommand(uint8_t resume)
{
    std::lock_guard lock(m_commandLockSource);
    // The prepared command is reused and just this byte changes: 0 pauses the source, 1 lets it
    // run on.
    m_pauseCommand[12] = resume;
    if (IsPosChannel())
        HandlePosCommand(m_pauseCommand.data(), m_pauseCommand.size());
    else if (m_source)
        m_source->Command(m_pauseCommand.data(), m_pauseCommand.size(), 0);
}

// Keeps a mark until the decode supply takes it with the next new frame. A command that yields no
// positive mark leaves an earlier one standing.
void CClientSite::TakeSeekMark()
{
    const int mark = m_source ? m_source->TakeFramesToTarget() : -1;
    if (mark > 0)
        m_seekMark = mark;
}

void CClientSite::HandlePosCommand(const uint8_t* command, size_t length)
{
    StreamCommandView view;
    if (!DecodeStreamCommand(command, length, view))
        return;
    switch (view.type) {
    case streamcmd::kPause:
        // The reader stopped at the last line stays paused.
        if (!m_pos->IsAtEnd())
            m_paused = view.PayloadU8(0) == 0;
        return;
    case streamcmd::kSeek:
        break;
    // SetPlayMode sends this type for the fast modes, so it maps to fast play here and not to
    // single steps.
    case streamcmd::kStep:
        m_mode = view.PayloadU8(4) != 0 ? kPlayFastForward : kPlayFastBackward;
        break;
    case streamcmd::kPlay:
        m_mode = view.PayloadU8(4) != 0 ? kPlayForward : kPlayBackward;
        break;
    default:
        return;
    }
    // The end mark goes before the new position is set; while it stands, a pause command cannot
    // change m_paused.
    m_pos->ClearAtEnd();
    m_paused = true;
    m_pos->SeekTo(view.PayloadU32(0));
}

bool CClientSite::ExecuteCommand(int type, uint32_t value)
{
    // A point-of-sale channel plays in its point-of-sale window, open or not.
    const bool pos = IsPosChannel();
    if (!pos && (!m_open || m_stop))
        return false;
    std::lock_guard lock(m_commandLock);
    const int speed = m_engine.State().speed.load();
    const PlayMode mode = m_mode.load();
    switch (type) {
    case kCommandPause:
        Pause();
        break;
    case kCommandSeek: {
        const SlotTime start = m_demux.GetStartTime();
        // A value above the recording's start counts as time of day and is made relative: with
        // start 36000000, 36005000 becomes 5000. A smaller value such as 5000 is passed on as
        // already relative.
        Seek(value > start ? value - start : value);
        break;
    }
    case kPlayForward:
        SetPlayMode(kPlayForward, true);
        m_demux.SetDropEnabled(false);
        break;
    case kPlayBackward:
        // Backward play that was merely paused goes on where it stopped, without emptying the
        // queue and restarting the source.
        if (m_paused && mode == kPlayBackward)
            TogglePause();
        else
            SetPlayMode(kPlayBackward, false);
        m_demux.SetDropEnabled(false);
        break;
    case kPlayFastForward:
    case kPlayFastBackward:
        SetPlayMode(static_cast<PlayMode>(type), type == kPlayFastForward);
        if (m_source)
            m_source->SetSkipCount(static_cast<int>(value));
        m_demux.SetDropEnabled(true);
        break;
    case kPlayStepForward:
        m_demux.SetDropEnabled(false);
        // The source is restarted only if it is not already delivering forwards at normal speed.
        // SingleStep leaves the mode at kPlayStepForward, so a second step goes straight to the
        // next picture; a step out of fast or backward play restarts first.
        if (!((speed == 0 && mode == kPlayForward) || mode == kPlayStepForward))
            SetPlayMode(kPlayForward, true);
        SingleStep(kPlayStepForward);
        break;
    case kPlayStepBackward:
        m_demux.SetDropEnabled(false);
        // The same test for the other direction: a step back after a step forward finds the wrong
        // mode and turns the source round first.
        if (!((speed == 0 && (mode == kPlayBackward || mode == kPlayStepBackward)) || mode == kPlayStepBackward))
            SetPlayMode(kPlayBackward, false);
        SingleStep(kPlayStepBackward);
        break;
    case kCommandCentre:
        if (m_video)
            m_video->SetCentered(m_engine.Services().display.zoomTool.load() != 0);
        break;
    default:
        break;
    }
    // SetPlayMode returns early for these channels, before it clears the two flags, so they are
    // cleared here.
    if (pos) {
        m_noNextFile = false;
        m_noPrevFile = false;
    }
    return true;
}

void CClientSite::ResetPlayback()
{
    m_paused = false;
    if (m_video && m_video->IsPaused()) {
        {
            std::lock_guard lock(m_frameQueue.Mutex());
            m_frameQueue.Clear();
        }
        // Old frames and sound go before the window is released below; released first, it could
        // still show pictures from before the command.
        m_video->ClearBuffer();
        if (m_audio)
            m_audio->Reset();
        m_video->SetPause(false);
    }
}

void CClientSite::ClearPipeline()
{
    {
        std::lock_guard lock(m_frameQueue.Mutex());
        m_frameQueue.Clear();
    }
    if (m_video)
        m_video->ResetReverseQueues();
    m_clock = kNoSlotTime;
}

// Restarts the stream in the given mode. The order matters: the time is read first, the old data
// is dropped, and only then does the command go out, so that frames of the new mode are not thrown
// away with the old ones.
void CClientSite::SetPlayMode(PlayMode mode, bool forward)
{
    // The picture on screen, read before a paused decoder is let go: running
    // on until the new mode reaches it, the decoder takes the next picture's
    // time, and the first step back after steps forward then showed the
    // picture on screen again.
    const SlotTime video = TurnTime();
    ResetPlayback();
    m_mode = mode;
    m_awaitTurn = false;
    const uint32_t type = (mode == kPlayFastForward || mode == kPlayFastBackward) ? streamcmd::kStep : streamcmd::kPlay;
    if (IsPosChannel()) {
        const DirectedTime arguments(GetVideoTime() - m_demux.GetStartTime(), forward);
        SendCommand(type, arguments.bytes.data(), 0);
        m_pos->SetMode(mode);
        m_pos->RaiseReaderPriority();
        return;
    }
    m_noNextFile = false;
    m_noPrevFile = false;
    const SlotTime start = m_demux.GetStartTime();
    const uint32_t t = RestartTime(video, start, forward);
    if (m_video)
        m_video->SetReferenceTime(video);
    // FlowControl does nothing while this is set. Otherwise it would see the emptied queue and
    // send a resume in the middle of the change.
    m_commandInProgress = true;
    // An end met in the old direction must not lead to a file change in the new one.
    m_endState = kEndNone;
    const DirectedTime arguments(t, forward);
    // The window learns of the new mode before the clock stops: a picture
    // still waiting for its time from the mode before is then never drawn.
    if (m_video)
        m_video->SetBackwardMode(IsBackwardMode(mode));
    ClearPipeline();
    SendCommand(type, arguments.bytes.data(), 0);
    m_commandInProgress = false;
    if (m_video)
        m_video->RaiseDecodePriority();
    // The decode supply may be asleep on this event; it has to wake to see the new mode and
    // m_awaitTurn cleared.
    m_dataEvent.Set();
    // Sound belongs to forward play at speed 0. In other cases the output is held and then
    // emptied, so nothing stale is heard later.
    if (mode == kPlayForward && m_engine.State().speed.load() == 0) {
        if (m_audio) {
            m_demux.SetAudioOff(false);
            if (m_audioStarted)
                m_audio->Reset();
        }
    } else if (m_audioStarted && m_audio) {
        m_audio->Hold();
        m_demux.SetAudioOff(true);
        m_audio->Reset();
    }
}

SlotTime CClientSite::TurnTime() const
{
    // The window's picture time is that of the picture it waits to show.
    // Playing backwards that one lies before the picture on screen (in fast
    // backward a key frame seconds back), and Play after fast backward went
    // back to it. The maker's pictures keep their own reckoning.
    const SlotTime shown = m_shownTime.load();
    if (m_video && m_video->HasFirstPicture() && shown != kNoSlotTime && !IsMakerStream())
        return shown;
    return GetVideoTime();
}

uint32_t CClientSite::RestartTime(SlotTime video, SlotTime start, bool forward) const
{
    uint32_t t = video - start;
    // The picture on screen is not shown again: the source restarts just
    // past it in the new direction (backward play began with its first
    // picture twice, and a step from it showed it once more).
    if (video != kNoSlotTime && m_video && m_video->HasFirstPicture()) {
        // With start 1000 and the picture at 5000, backwards gives 3999 and forwards 4001. The
        // value is unsigned, so 0 must not be lowered: it would wrap to the largest time.
        if (!forward && t > 0)
            --t;
        else if (forward)
            ++t;
    }
    return t;
}

// Holds sound and picture but sends the file source nothing; the source reads on until FlowControl
// stops it at a full queue. TogglePause does send the command.
void CClientSite::Pause()
{
    if (IsPosChannel()) {
        m_pos->PauseReader(true);
        m_paused = true;
        return;
    }
    if (m_audio && m_audio->IsDecoderReady())
        m_audio->Hold();
    if (m_video)
        m_video->SetPause(true);
    m_paused = true;
}

void CClientSite::TogglePause()
{
    if (IsPosChannel()) {
        const bool pause = !m_paused;
        m_pos->PauseReader(pause);
        // m_paused is not set here: HandlePosCommand sets it from this command, or leaves it alone
        // when the reader is at its end.
        SendPauseCommand(pause ? 0 : 1);
        return;
    }
    bool resumed = false;
    {
        // Held over both the state change and the command, so that a pause or resume from
        // FlowControl cannot slip in between.
        std::lock_guard lock(m_commandLockSource);
        uint8_t payload = 0;
        if (m_paused) {
            m_paused = false;
            payload = 1;
            const bool audible = m_audio && m_audio->IsDecoderReady() && m_engine.State().speed.load() == 0;
            m_demux.SetAudioOff(!audible);
            resumed = true;
        } else {
            if (m_audio)
                m_audio->Hold();
            if (m_video)
                m_video->SetPause(true);
            m_paused = true;
        }
        SendPauseCommand(payload);
    }
    // The window runs on only after the resume command has gone out and the lock is free.
    if (resumed && m_video)
        m_video->SetPause(false);
}

// Sends the seek, then enters the current mode anew. Step modes become plain play in the same
// direction; a mode not listed, such as kPlayPause, gets the seek alone.
void CClientSite::Seek(uint32_t relativeTime)
{
    const std::array<uint8_t, 4> arguments = [relativeTime] {
        std::array<uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &relativeTime, sizeof relativeTime);
        return bytes;
    }();
    SendCommand(streamcmd::kSeek, arguments.data(), 0);
    if (IsPosChannel())
        m_pos->RaiseReaderPriority();
    else if (m_video)
        m_video->RaiseDecodePriority();
    switch (m_mode.load()) {
    case kPlayStepForward:
    case kPlayForward:
        SetPlayMode(kPlayForward, true);
        break;
    case kPlayStepBackward:
    case kPlayBackward:
        SetPlayMode(kPlayBackward, false);
        break;
    case kPlayFastForward:
        SetPlayMode(kPlayFastForward, true);
        break;
    case kPlayFastBackward:
        SetPlayMode(kPlayFastBackward, false);
        break;
    default:
        break;
    }
}

void CClientSite::SingleStep(PlayMode mode)
{
    m_mode = mode;
    if (IsPosChannel()) {
        m_pos->SetMode(mode);
        return;
    }
    if (m_audio)
        m_audio->Hold();
    m_demux.SetAudioOff(true);
    if (m_video)
        m_video->PauseOrStep();
}

void CClientSite::SetAudioVolume(int value)
{
    if (!m_audio)
        return;
    if (m_engine.State().screenMode.load() >= kMuteAllFromScreenMode)
        value = kVolumeMute;
    // Muting stops the output and turns audio off in the demux. A decoder that is not ready is
    // treated the same way, so the state is settled before sound exists.
    if (value == kVolumeMute || !m_audio->IsDecoderReady()) {
        m_audioMuted = true;
        m_audioOff = true;
        if (m_audioStarted) {
            m_audio->Hold();
            m_demux.SetAudioOff(true);
            m_audio->Reset();
        }
    } else if (value == kVolumeOff) {
        // Off differs from mute: the output is silenced but not held, and m_audioMuted stays
        // clear, so HandleMediaPacket goes on serving the sound.
        m_audioMuted = false;
        m_audioOff = true;
        if (m_audioStarted)
            m_audio->Silence();
    } else {
        m_audioMuted = false;
        if (m_audioStarted) {
            m_demux.SetAudioOff(false);
            if (!m_paused)
                m_audio->Play();
            m_audio->RestoreVolume();
            // Shifts the level to hundredths of a decibel below full: 10000 gives 0 and 7000 gives
            // -3000, which is 30 dB down.
            m_audio->SetOutputVolume(value - kFullVolume);
        }
        m_audioOff = false;
    }
    m_volume = value;
}

// Returns false when sound may not run now: no ready decoder, a mode other than forward, a speed
// other than 0, or an output that fails to play.
bool CClientSite::AutoStartAudio()
{
    const PlayState& state = m_engine.State();
    if (!m_audio || !m_audio->IsDecoderReady() || state.playMode.load() != kPlayForward || state.speed.load() != 0) {
        if (m_audio)
            m_audio->Hold();
        return false;
    }
    if (m_channel == 0)
        DebugTrace(0, "This is 0");
    if (m_audio->IsHeld() && IsIdle()) {
        m_audio->Resume();
    } else if (SitesReady(m_engine.ChannelTable(), m_engine.Words())) {
        if (!m_audio->Play())
            return false;
    }
    // Set before the volume, because SetAudioVolume touches the output only once audio counts as
    // started. A channel switched off earlier starts silent.
    m_audioStarted = true;
    SetAudioVolume(m_audioOff ? kVolumeOff : m_volume);
    return true;
}

void CClientSite::StopAudio(bool reset)
{
    if (!m_audio || !m_audio->IsDecoderReady())
        return;
    m_audio->CloseDecoder();
    m_audioStarted = false;
    if (reset)
        m_audio->Reset();
}

} // namespace qarn::engine
