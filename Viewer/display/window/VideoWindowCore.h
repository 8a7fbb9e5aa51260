#pragma once

// The Qt-free part of a channel's video window: the decode session and its
// thread, pause and step, pacing against the channel's play clock, the render
// thread over the frame list, the drawing steps, overlay layout, zoom and
// mouse rules. It implements the engine's IVideoWindow; what it draws goes
// to the hooks at the end of the class, which the widget implements by
// painting into its back buffer (and a test by recording the calls).
//
// Threads: the decode thread (session set-up, decode loop, forward drawing),
// the render thread (the frame list) and the render queues' worker (backward
// drawing) draw under the shared drawLock and never wait for the
// user-interface thread. The class that derives from this one calls
// ShutDown() first in its destructor, so no thread calls a hook of a
// half-destroyed window.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/display/BitmapInfo.h"
#include "Viewer/display/Dither.h"
#include "Viewer/display/RenderBuffer.h"
#include "Viewer/display/RenderQueues.h"
#include "Viewer/display/ZoomGeometry.h"
#include "Viewer/display/window/CodecHandle.h"
#include "Viewer/display/window/OverlayLayout.h"
#include "Viewer/display/window/PauseGate.h"
#include "Viewer/display/window/PrintLayout.h"
#include "Viewer/display/window/VideoWindowLinks.h"
#include "Viewer/playback/engine/MakerPictureGate.h"
#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/PlayState.h"
#include "Viewer/state/ViewServices.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace qarn::display {

struct VideoWindowDeps {
    int channel = 0;
    PlayState& playState;
    DisplayResources& resources;
    VideoWindowShared& shared;
    const CodecTable& codec;
    qarn::platform::Clock& clock;
    const std::atomic<int>& paceAdjustment;
    ViewServices& view;
    IVideoView& videoView;
    // Tells the operator when the window cannot be made; none in runs
    // without message boxes.
    qarn::platform::Prompter* prompter = nullptr;
};

// The picture a window prints: bottom-up BGR24 rows of width pixels (none
// when the window holds no picture: the page shows the no-video picture), the
// printed size and its place on the logical page.
struct PrintablePicture {
    std::vector<uint8_t> bgr;
    int width = 0;
    int height = 0;
    PrintSize size;
    PixelRect place;
};

// What the mouse pointer looks like over the window.
enum class WindowCursor { Default, ZoomTool, Panorama, PanOpen, PanGrab, Capture };

class VideoWindowCore : public qarn::engine::IVideoWindow, private RenderQueueOwner {
public:
    static constexpr const char* kWindowCreationFail = "Window Creation Fail";

    explicit VideoWindowCore(const VideoWindowDeps& deps);
    ~VideoWindowCore() override;
    VideoWindowCore(const VideoWindowCore&) = delete;
    VideoWindowCore& operator=(const VideoWindowCore&) = delete;

    void SetSite(IVideoSite* site) { m_site = site; }
    // Stops and joins every thread of the window; a derived class calls it
    // first in its destructor.
    void ShutDown();

    // IVideoWindow: decoding.
    bool StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
        qarn::engine::FrameSupply supply) override;
    void StopThreads(bool releasePicture) override;
    void WaitThreads(bool releasePicture) override;
    void ClearBuffer() override;
    void ClearCodecBuffer() override { m_handle.ClearBuffer(); }
    void SetFrameInfo(SlotTime time, int display, int key, int seekMark) override;
    void RaiseDecodePriority() override {}
    void ClearFirstFrameMarker() override { m_firstShown = false; }

    void SetClockRef(std::atomic<SlotTime>* clock) override { m_clock = clock; }
    void SetReferenceTime(SlotTime) override {}
    SlotTime GetPictureTime() const override;
    bool HasFirstPicture() const override { return m_firstShown.load(); }

    bool IsPaused() const override { return m_gate.State() == DecodeState::Paused; }
    void SetPause(bool pause) override { m_gate.SetPause(pause); }
    void PauseOrStep() override { m_gate.PauseOrStep(); }
    void SetBackwardMode(bool backward) override;

    void ResetReverseQueues() override { m_queues.Reset(); }
    // The maker's pictures wait in the frame list, not in the queues: they
    // count as queued until the list is drawn and the maker's decoder has
    // gone quiet; the swap at a file's beginning also lets the list's last
    // run be drawn at once (no further picture will end it).
    bool ReverseQueuesEmpty() const override;
    void SwapReverseQueues() override;
    // The frame list is long: forwards, once it holds a second's pictures;
    // backwards only once a whole run is in it too (the run waits for a
    // later picture to end it).
    bool HoldsSupplyBack() const override;
    // Playing forwards, the maker's pictures decoded ahead wait in the frame
    // list (and in its decoder, until it has gone quiet): the channel changes
    // files once they are drawn.
    bool PicturesWaiting() const override;

    void SetOverlayTexts(const qarn::engine::OverlayTexts& texts, SlotTime time) override;
    void SetStreamInfo(int year, int month, int day, bool audioReady) override;
    void SetTitleText(const std::string& title) override;
    void SetOutOfUse(bool outOfUse) override { m_outOfUse = outOfUse; }
    void PlaceWindow(const ViewRect& rect) override;
    ViewRect WindowRect() const override;
    void Invalidate() override { RepaintLater(); }
    void SetCentered(bool centred) override;
    void ShowForwardedPicture(const qarn::engine::ForwardedPicture& picture) override;
    void RedrawWithoutForwardedPicture() override;
    // Without a screen the window's place is its place on the screen.
    ViewRect ScreenRect() const override { return WindowRect(); }
    // The wheel's step from the site: any step zooms in.
    void ZoomAtPoint(int step, int x, int y) override { ZoomAtPoint(step != 0, x, y); }
    // A window without a printer prints nothing.
    void PrintPicture(qarn::engine::PrinterPage&, const qarn::engine::ShownDate&, int, const std::string&) override {}

    // The view replaces the offset of an overlay item (from the skin); it
    // takes effect at the next placement.
    void SetOverlayOffset(OverlayItem item, int dx, int dy);
    void RequestPictureRelease() { m_releaseRequest = true; }

    // Input, forwarded by the widget (window coordinates).
    void OnLeftButtonDown(int x, int y);
    void OnLeftButtonUp(int x, int y);
    void OnRightButtonDown(int x, int y);
    void OnDoubleClick();
    void OnMouseMove(int x, int y, bool leftDown);
    void OnFilesDropped(const std::vector<std::string>& paths);
    void SetActiveFrame(bool active);
    void ZoomAtPoint(bool zoomIn, int x, int y);

    // Repaint (user-interface thread): the current picture and the border.
    void Paint();

    // Read by the widget, the print path and tests.
    int DisplayWidth() const { return m_displayWidth; }
    int DisplayHeight() const { return m_displayHeight; }
    int Channel() const { return m_channel; }
    bool IsActive() const { return m_activeBorder; }
    OverlayPoint OverlayPosition(OverlayItem item) const;
    // The time of the picture the decoding last drew and the time text drawn
    // over it.
    struct DrawnTime {
        SlotTime picture = kNoSlotTime;
        std::string text;
    };
    DrawnTime LastDrawnTime() const;
    DisplayParams PendingParams() const;
    PixelRect CodecZoom() const;
    DecodeState State() const { return m_gate.State(); }
    bool StopRequested() const { return m_gate.StopRequested(); }
    int FrameListCount() { return m_frameList.GetCount(); }
    // The converted picture shown (bottom-up BGR24) and its size; empty when
    // there is none. Call under the shared drawLock.
    std::vector<uint8_t> CurrentPicture(int& width, int& height) const;
    WindowCursor Cursor() const { return m_cursor; }
    // The picture to print, as the window shows it now.
    PrintablePicture PreparePrint() const;

protected:
    VideoWindowShared& Shared() const { return m_shared; }

    // Drawing hooks, called under the shared drawLock from any drawing thread.
    virtual void DrawPicture(const PixelRect& destination, const PixelRect& source, const uint8_t* bits,
        const BitmapInfo& info) = 0;
    virtual void DrawNoVideo(const PixelRect& destination) = 0;
    virtual void DrawTexts(const std::vector<OverlayText>& texts) = 0;
    virtual void DrawBorder(bool active) = 0;
    // Queues a repaint of the window (any thread; never waits).
    virtual void RepaintLater() = 0;
    // User-interface thread. False when the window cannot be made at that
    // size (its back buffer cannot be allocated): it is then hidden.
    virtual bool MoveWindow(int x, int y, int width, int height) = 0;
    virtual void SetWindowCursor(WindowCursor cursor) = 0;

private:
    struct PictureSource;

    // RenderQueueOwner.
    bool IsPlayingBackward() const override { return m_backward.load(); }
    bool IsDrawingSuspended() const override { return false; }

    void DecodeThread();
    // Joins both threads, closes a handle still held, stops the queues.
    void JoinThreads();
    bool RunDecodeSession();
    void SignalStarted();
    static int32_t ReadFrame(uint8_t* buffer, int32_t size, int32_t* info, void* user);
    static void DecodedPicture(YuvPlanes* planes, int32_t frameNumber, void* user);
    static void MakerPicture(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t timestamp);
    void PassSound(const YuvPlanes& block, uint32_t timestamp);
    void KeepMakerPicture(const YuvPlanes& planes, uint32_t timestamp);
    // Puts the pictures held on the way to the first one shown in the list
    // (under the list lock).
    void AppendHeldRun();
    static void QueuedPicture(YuvPlanes* planes, int reserved, int value, RenderQueueOwner* owner);
    void HandleDecodedPicture(const YuvPlanes& planes, int frameNumber);
    void ShowQueuedPicture(const YuvPlanes& planes, SlotTime time);
    // Adopts a new picture size (under drawLock).
    void AdoptPictureSize(int width, int height);
    bool WaitForPictureTime(bool frameList);
    // A picture not drawn because the channel changed its play mode while it
    // waited may have set the channel's stopped clock to its own time, which
    // is the new mode's first picture's to set.
    void ReleaseClock(SlotTime written);
    // Draws a shown picture and reports it (under drawLock).
    void ShowPicture(const YuvPlanes* planes, SlotTime reported);
    void MarkFirstPicture(SlotTime postedTime);

    void RenderThread();
    // The direction the frame list is drawn in: that of the play mode, kept
    // while paused.
    bool ListReadsBackward();
    bool ShouldWorkOnList(int count, bool reverse) const;
    // Sets the reverse index at the end of the list's first run; with
    // `wholeRunOnly` only when a later picture ends that run. True when set.
    bool FindReverseIndex(bool wholeRunOnly);
    // The place of the last picture of the list's first forward run (a later
    // picture of an earlier group, or a jump, ends it); count when none ends
    // it. Under the list lock.
    long FirstRunEnd(int count) const;
    void ShowListPicture(bool reverse);
    // No picture came out of the maker's decoder for a while: it is done
    // with the frames handed over.
    bool MakerDecoderQuiet() const;

    // Drawing steps (under drawLock).
    void RenderFrame(const YuvPlanes* planes);
    void HandOff(const YuvPlanes& planes);
    void PrepareConverter(int width, int height);
    void ConvertAndDraw(const PictureSource& source);
    void DrawOverlay(bool forwarded);
    ImageAdjustParams AdjustFor(bool forwarded) const;
    void SetTime(SlotTime time);

    // The window could not be made: nothing is drawn and the operator is
    // told once, until a placement succeeds again.
    void FailWindowCreation();

    bool ClickAccepted();
    bool PanoramaWithSource() const;
    void PanoramaClick();

    // Deps.
    const int m_channel;
    PlayState& m_playState;
    DisplayResources& m_resources;
    VideoWindowShared& m_shared;
    qarn::platform::Clock& m_clockSource;
    const std::atomic<int>& m_paceAdjustment;
    ViewServices& m_view;
    IVideoView& m_videoView;
    qarn::platform::Prompter* m_prompter;
    IVideoSite* m_site = nullptr;

    // Session.
    CodecHandle m_handle;
    PauseGate m_gate;
    qsf::Guid m_streamGuid{};
    int m_streamKind = 0;
    std::vector<uint8_t> m_firstChunk;
    qarn::engine::FrameSupply m_supply;
    std::mutex m_startLock;
    std::condition_variable m_startChanged;
    bool m_started = false;
    std::thread m_decodeThread;
    std::thread m_renderThread;
    // Whether a decode thread was started and not yet joined: a stop from
    // the decode thread itself (during set-up) reads this, never the thread
    // object that StartDecoding is still assigning.
    std::atomic<bool> m_decodeThreadStarted{false};
    std::atomic<bool> m_initFailed{false};
    std::atomic<bool> m_backward{false};
    // Counts the play-mode changes (under drawLock): a picture that waited
    // for its time across one is not drawn.
    std::atomic<uint32_t> m_turns{0};
    std::atomic<bool> m_seeking{false};
    std::atomic<bool> m_releaseRequest{true};
    std::atomic<bool> m_outOfUse{false};
    std::atomic<std::atomic<SlotTime>*> m_clock{nullptr};
    std::atomic<SlotTime> m_supplyTime{0};
    std::atomic<int> m_showFlag{1};
    // The maker's pictures come from its decoder's own thread, behind the
    // frames handed over: they are let through by their own time.
    qarn::engine::MakerPictureGate m_makerGate;
    mutable std::mutex m_timeLock;
    SlotTime m_pictureTime = kNoSlotTime;
    std::atomic<bool> m_firstShown{false};
    int m_frameNumber = 0;
    RenderQueues m_queues;

    // Frame list of the render thread.
    mutable RenderBuffer m_frameList{"video frame list"};
    mutable std::mutex m_listLock;
    std::condition_variable m_listChanged;
    bool m_hold = false;
    std::atomic<long> m_reverseIndex{-1};
    int m_idleTurns = 0;
    std::atomic<bool> m_listBackward{false}; // set by the render thread
    // The time of the list's picture drawn last while reading backwards:
    // pictures after it were decoded ahead before the turn, none shown.
    std::atomic<SlotTime> m_listShown{kNoSlotTime};
    std::atomic<bool> m_listFlush{false};
    std::atomic<uint64_t> m_makerPictureTick{0};
    // The maker's pictures decoded on the way to the first one shown while
    // playing backwards (under the list lock); done once that one came.
    struct HeldPicture {
        std::vector<uint8_t> chunk;
        uint32_t time = 0;
    };
    std::vector<HeldPicture> m_heldRun;
    uint64_t m_listGeneration = 0; // under the list lock; counts the clears
    bool m_heldRunDone = false;

    // Picture state (under drawLock).
    VideoFormatInfo m_format{};
    VideoFormatInfo m_previousFormat{};
    VideoFormatInfo m_forwardedFormat{};
    CDither m_dither;
    const uint8_t* m_rgb = nullptr;
    int m_rgbWidth = 0;
    int m_rgbHeight = 0;
    bool m_redrawPending = false;
    PictureCopy m_stored;
    std::vector<uint8_t> m_forwardedPlanes;
    bool m_forwarded = false;
    DisplayParams m_active, m_forwardedParams, m_pending;
    int m_sourceWidth = 0, m_sourceHeight = 0, m_outputWidth = 0, m_outputHeight = 0;
    bool m_downscaled = false;
    PixelRect m_codecZoom{0, 0, 1600, 1200};
    PixelRect m_appliedCodecZoom{0, 0, 1600, 1200};

    // Placement and texts.
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    ViewRect m_placement{};
    bool m_creationFailed = false; // user-interface thread
    std::array<OverlayPoint, kOverlayItems> m_offsets;
    std::array<OverlayPoint, kOverlayItems> m_positions{};
    mutable std::recursive_mutex m_textLock;
    OverlayContent m_texts;
    OverlayContent m_forwardedTexts;
    DrawnTime m_drawnTime; // under drawLock

    // Input (user-interface thread).
    bool m_activeBorder = false;
    OverlayPoint m_dragStart;
    WindowCursor m_cursor = WindowCursor::Default;
};

} // namespace qarn::display
