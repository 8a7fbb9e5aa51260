#pragma once

// CClientSite: one playback channel. It owns what the channel needs to play
// a recording: the file source over the current hourly recording, the
// demultiplexer, the frame queue and the frame supply of the channel's video
// window; it opens recordings and moves on to the next or previous file by
// itself, and turns the view's playback commands into stream commands.
//
// Threads: everything runs on the user-interface thread (window messages
// are queued calls, timers are standard timers) except ReadEncodedFrame,
// which the video window's decode thread calls, and the clock and audio
// feed of the master clock's thread. Lock order: m_openLock or m_commandLock
// before m_commandLockSource and before the queue lock; m_commandLockSource
// and the queue lock are never held together.

#include "Viewer/playback/FrameQueue.h"
#include "Viewer/playback/QsfDemux.h"
#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/StreamCommand.h"
#include "Viewer/playback/engine/ClockedChannel.h"
#include "Viewer/playback/engine/SiteAudio.h"
#include "Viewer/playback/engine/VideoWindow.h"
#include "Platform/Event.h"
#include "Viewer/state/PlayMode.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qarn::engine {

class PlaybackEngine;

// Kinds of open.
enum class OpenKind { AtTime = 0, Next = 1, Previous = 2 };

// End of data met by the file source.
enum EndState : int { kEndNone = 0, kEndBeginning = 1, kEndEnd = 2 };

class CClientSite : public IClockedChannel, private IQsfSourceOwner, private IQsfSourceSink, private IQsfFrameSink {
public:
    CClientSite(PlaybackEngine& engine, int channel);
    ~CClientSite() override;
    CClientSite(const CClientSite&) = delete;
    CClientSite& operator=(const CClientSite&) = delete;

    // Set-up by the view.
    void Initialize();
    void SetOutOfUse(bool outOfUse);
    bool IsOutOfUse() const { return m_outOfUse; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // The layout shows the channel in a tile of its own (not a removed
    // channel's): its decoder buffers are emptied when the direction changes.
    void SetChannelFlag(bool shown) { m_channelFlag = shown; }
    bool ChannelFlag() const { return m_channelFlag; }

    // Opening and closing.
    bool OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond, int repeated,
        OpenKind kind);
    void CloseRecording(bool deletePosWindow, bool releasePicture);
    void SignalStop();
    // True once a close has ended the channel's reader; false when the time ran out.
    bool WaitClosed(uint32_t timeoutMs) { return m_closedEvent.Wait(timeoutMs); }
    void SignalStall();
    // The view noted the channel's first picture.
    void NoteFirstPicture();
    void SetOpenState(bool open) { m_open = open; }

    // The view's playback commands.
    bool ExecuteCommand(int type, uint32_t value);
    void SetAudioVolume(int value);
    // The volume last given (0..10000, -1 off, -2 muted).
    int AudioVolume() const { return m_volume; }
    // True when the site's point-of-sale window serves this channel's text.
    bool IsPosDataChannel(int channel) const;

    // The video window, for the view.
    void InvalidateVideo();
    void RedrawVideo();
    void OnMouseWheelZoom(int step, int screenX, int screenY);
    void PrintPicture(PrinterPage& page);

    // Window messages, delivered as queued calls.
    void OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The frame supply (decode thread).
    int ReadEncodedFrame(uint8_t* buffer, int capacity);
    // Pauses or resumes reading by the queue level (user-interface thread).
    void FlowControl();

    // Called with each picture presented (user-interface thread): the
    // overlay texts to the window, then NoteShownTime.
    void UpdateShownTime(SlotTime t);
    // The overlay texts of a picture of this time, formatted on the thread
    // that is about to draw it (the video window's, under its draw lock), so
    // that each picture is drawn with its own time.
    OverlayTexts ShownTimeTexts(SlotTime t);
    // What the user-interface thread keeps of the picture shown: its date for
    // printing, and the stream's details in the window.
    void NoteShownTime(SlotTime t);
    // The point-of-sale window reports its position, and the end of its data
    // (its reader thread, after WM_USER+4 or +5).
    void SetShownTime(SlotTime t) { m_shownTime = t; }
    void OnPosEndOfData();

    // IClockedChannel.
    bool IsOpen() const override { return m_open; }
    bool IsOpened() const override { return m_opened; }
    bool IsPaused() const override { return m_paused; }
    bool NoNextFile() const override { return m_noNextFile; }
    bool NoPrevFile() const override { return m_noPrevFile; }
    // The date of the recording open (year << 16 | month << 8 | day); 0 when
    // none was opened.
    uint32_t RecordingDate() const { return m_recordingDate.load(); }
    bool HasFirstPicture() const override;
    bool IsAudioPlaying() const override;
    SlotTime GetPlayClock() const override { return m_clock.load(); }
    void SetPlayClock(SlotTime time) override { m_clock.store(time); }
    SlotTime GetVideoTime() const override;
    SlotTime GetShownTime() const override { return m_shownTime.load(); }
    bool DecodesMakerStream() const override { return IsMakerStream(); }
    int32_t GetAudioTime() const override;
    void DelayAudio(uint32_t ms) override;

    // Read by the view, the engine and tests.
    int Channel() const { return m_channel; }
    bool IsIdle() const { return !m_noNextFile && !m_noPrevFile; }
    bool IsStopping() const { return m_stop; }
    bool IsFileChangePending() const { return m_fileChangePending; }
    bool IsLiveEnd() const { return m_liveEnd; }
    void ClearLiveEnd() { m_liveEnd = false; }
    bool IsAudioStarted() const { return m_audioStarted; }
    PlayMode Mode() const { return m_mode; }
    // Given `mode` and not paused.
    bool PlaysInMode(int mode) const { return static_cast<int>(m_mode.load()) == mode && !m_paused; }
    int EndStateValue() const { return m_endState; }
    const std::string& Path() const { return m_path; }
    int GetQueuedFrameCount();
    bool HasSource() const { return m_source != nullptr; }
    CQSFFileSource3* Source() { return m_source.get(); }
    const CQSFDemux& Demux() const { return m_demux; }
    IVideoWindow* VideoWindow() { return m_video.get(); }
    ISiteAudio* Audio() { return m_audio.get(); }
    int PictureWidth() const { return m_pictureWidth; }
    int PictureHeight() const { return m_pictureHeight; }

    // The audio feed of the master clock's thread (under the audio lock).
    void FeedAudio(bool lastSitePaused);

private:
    // IQsfSourceOwner.
    void PostOwnerMessage(uint32_t message) override;
    void SendOwnerMessage(uint32_t message) override;
    qsf::Guid CurrentVideoGuid() const override;
    void SetLiveEnd() override { m_liveEnd = true; }
    void NoteSkippedDamage(const std::string& text) override;
    // IQsfSourceSink.
    int OnRecord(std::vector<uint8_t>&& record, int code, int show) override;
    // IQsfFrameSink.
    void AddFrame(QsfMediaBlock&& frame) override;

    // Opening (SiteOpen.cpp).
    bool OpenRecording(const std::string& path, OpenKind kind);
    void FailOpen();
    void PlaceSingleChannel();
    int HandleRecord(std::vector<uint8_t>&& record, int code, int show);
    void HandleMediaPacket(int packetResult);
    int HandleHeader();
    void StartPlayback(uint32_t relativeTime);
    void SetChannelLabel();
    void ChangeFile(bool previous, bool next);

    // Commands (SiteCommands.cpp).
    void SetPlayMode(PlayMode mode, bool forward);
    void Pause();
    void TogglePause();
    void Seek(uint32_t relativeTime);
    void SingleStep(PlayMode mode);
    void ResetPlayback();
    void ClearPipeline();
    bool AutoStartAudio();
    void StopAudio(bool reset);
    // Sends a stream command to the source under m_commandLockSource.
    void SendCommand(uint32_t type, const uint8_t* arguments, uint32_t extraTime);
    void SendPauseCommand(uint8_t resume);
    void TakeSeekMark();
    // What the file source does with a command, for a channel whose
    // point-of-sale window plays instead.
    void HandlePosCommand(const uint8_t* command, size_t length);
    bool IsPosChannel() const { return IsPosDataChannel(m_channel); }
    void Destroy();

    // Frame supply (SiteSupply.cpp).
    enum class DecodeStart { Started, NeedMoreData, Refused };
    DecodeStart StartDecoding();
    bool SupplyWaitsForEnd();
    // `queued`: the frames in the queue after the supply's read.
    void RequestFlowControl(int queued);
    void PostSelf(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool ForwardMode() const;
    bool AwaitsPlayMode() const;
    // The picture a new play mode starts from: the one on screen.
    SlotTime TurnTime() const;
    // Where a new play mode restarts the source, relative to the file start.
    uint32_t RestartTime(SlotTime video, SlotTime start, bool forward) const;
    bool IsMakerStream() const;

    PlaybackEngine& m_engine;
    const int m_channel;

    std::unique_ptr<IVideoWindow> m_video;
    std::unique_ptr<IPosWindow> m_pos;
    std::unique_ptr<ISiteAudio> m_audio;
    std::unique_ptr<CQSFFileSource3> m_source;
    CQSFDemux m_demux;
    CFrameQueue m_frameQueue;
    StreamCommandBuilder m_builder;
    std::array<uint8_t, 13> m_pauseCommand{};

    std::recursive_mutex m_openLock;
    std::recursive_mutex m_commandLock;
    std::recursive_mutex m_commandLockSource;
    qarn::platform::Event m_dataEvent{qarn::platform::Event::Reset::Auto};
    qarn::platform::Event m_closedEvent{qarn::platform::Event::Reset::Manual};

    std::string m_path;
    bool m_initialized = false;
    std::atomic<bool> m_visible{true};
    std::atomic<bool> m_channelFlag{false};
    std::atomic<bool> m_outOfUse{false};
    // Opened at a time and not yet given a play mode (AwaitsPlayMode).
    std::atomic<bool> m_awaitTurn{false};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_noNextFile{false};
    std::atomic<bool> m_noPrevFile{false};
    std::atomic<bool> m_deliveryPending{false};
    std::atomic<bool> m_commandInProgress{false};
    std::atomic<bool> m_fileChangePending{false};
    std::atomic<bool> m_liveEnd{false};
    std::atomic<bool> m_audioStarted{false};
    std::atomic<bool> m_audioMuted{false};
    std::atomic<bool> m_audioOff{false};
    std::atomic<bool> m_decodingStarted{false};
    std::atomic<bool> m_flowRequested{false};
    std::atomic<bool> m_makerStream{false};
    std::atomic<PlayMode> m_mode{kPlayPause};
    std::atomic<int> m_endState{kEndNone};
    std::atomic<int> m_seekMark{-1};
    std::atomic<SlotTime> m_clock{0};
    std::atomic<SlotTime> m_shownTime{0};
    int m_volume = 0;
    int m_framesReceived = 0;
    int m_flowHighMark = 100;
    // The frame counter of the overlay, advanced by the drawing thread.
    std::atomic<int> m_frameCounter{0};
    std::atomic<int> m_lastSecond{-1};
    std::atomic<int> m_lastMinute{-1};
    // The open recording's date (year << 16 | month << 8 | day), for the
    // drawing thread.
    std::atomic<uint32_t> m_recordingDate{0};
    ShownDate m_shownDate;
    SlotTime m_lastCounted = kNoSlotTime;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    bool m_forceReverse = false; // decode thread only
};

} // namespace qarn::engine
