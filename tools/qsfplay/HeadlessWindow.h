#pragma once

// A video window without a picture on the screen: its decode thread pulls
// the encoded frames from the site's frame supply (through a decode pass),
// paces each picture against the channel's play clock as a drawing window
// does, and reports it as shown. Backward play hands it the frames of a
// group in slices in forward order (each key frame starting a slice); it
// shows each slice in reverse. The camera maker's pictures, which carry
// their own time, come a group at a time in forward order and are shown
// in reverse by runs of time. It holds
// after a picture while paused and lets one picture through a step.
// Playing forwards it decodes a few pictures ahead of the one shown and a
// thread of its own shows them at their time, as a drawing window's render
// thread does. The decoder fills the queue, then sleeps until it has run
// down to a low mark: each wake-up decodes a burst of pictures instead of
// one, with the decoder's memory still warm from the picture before.

#include "Viewer/playback/engine/MakerPictureGate.h"
#include "tools/qsfplay/DecodePass.h"
#include "tools/qsfplay/PlayerWindow.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qarn::qsfplay {

class HeadlessWindow : public qarn::engine::IVideoWindow {
public:
    // Playing forwards, the pictures decoded and not yet shown. A drawing
    // window would hold this many pictures, as many as the two slot sets it
    // holds for backward play; this one keeps only their times. The decoder
    // sleeps once the queue is full and goes on when it is down to the low
    // mark: the pictures left are shown while it decodes the next burst.
    static constexpr size_t kAhead = 8;
    static constexpr size_t kLowMark = 2;

    HeadlessWindow(PlayerWindowContext context, DecodePass pass);
    ~HeadlessWindow() override;

    bool StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
        qarn::engine::FrameSupply supply) override;
    void StopThreads(bool) override;
    void WaitThreads(bool) override;
    void ClearBuffer() override { DropQueuedPictures(); }
    void ClearCodecBuffer() override {}
    void SetFrameInfo(SlotTime time, int display, int key, int seekMark) override;
    void RaiseDecodePriority() override {}
    void ClearFirstFrameMarker() override { m_firstShown = false; }
    void SetClockRef(std::atomic<SlotTime>* clock) override { m_clock = clock; }
    void SetReferenceTime(SlotTime) override {}
    SlotTime GetPictureTime() const override { return m_pictureTime.load(); }
    bool HasFirstPicture() const override { return m_firstShown.load(); }
    bool IsPaused() const override;
    void SetPause(bool pause) override;
    void PauseOrStep() override;
    void SetBackwardMode(bool backward) override { m_backward = backward; }
    void ResetReverseQueues() override;
    bool ReverseQueuesEmpty() const override;
    void SwapReverseQueues() override { ShowSlice(); }
    bool PicturesWaiting() const override;
    void SetOverlayTexts(const qarn::engine::OverlayTexts&, SlotTime) override {}
    void SetStreamInfo(int, int, int, bool) override {}
    void SetTitleText(const std::string&) override {}
    void SetOutOfUse(bool) override {}
    void PlaceWindow(const ViewRect&) override {}
    ViewRect WindowRect() const override { return {}; }
    void Invalidate() override {}
    void RedrawWithoutForwardedPicture() override {}
    void SetCentered(bool) override {}
    ViewRect ScreenRect() const override { return {}; }
    void ZoomAtPoint(int, int, int) override {}
    void PrintPicture(qarn::engine::PrinterPage&, const qarn::engine::ShownDate&, int, const std::string&) override {}
    void ShowForwardedPicture(const qarn::engine::ForwardedPicture&) override {}

private:
    // A picture came out of the decode pass: of the frame handed over last,
    // or of its own time when the decoder gives one.
    void OnPicture(bool decoded, SlotTime time);
    // Decode thread: queues the picture for the presenting thread; a full
    // queue holds it until the queue is down to the low mark (one at a
    // time unless playing forwards: until the picture is shown).
    void QueuePicture(SlotTime t);
    // The presenting thread: shows the queued pictures in order until the
    // pass has ended and nothing waits, or a stop.
    void PresentQueued();
    // Decode thread: waits until the queued pictures are shown or dropped.
    void DrainQueue();
    // Pictures queued behind the one being shown are not shown: the frame
    // supply starts again (a seek, a new play command).
    void DropQueuedPictures();
    bool DecodesAhead() const;
    bool TurnedBackwards() const;
    // Paces a picture, reports it and holds while paused.
    void Present(SlotTime t);
    // Holds a picture of its own time in backward play, showing the held
    // run first when this picture begins an earlier one.
    void KeepTimedPicture(SlotTime t);
    // Shows the held slice of backward play, latest picture first.
    void ShowSlice();
    void HoldWhilePaused();

    enum class RunState { Idle, Running, Paused };

    PlayerWindowContext m_context;
    DecodePass m_pass;
    std::atomic<std::atomic<SlotTime>*> m_clock{nullptr};
    std::atomic<SlotTime> m_pictureTime{kNoSlotTime};
    std::atomic<SlotTime> m_nextTime{kNoSlotTime};
    std::atomic<int> m_nextDisplay{1};
    std::atomic<int> m_nextKey{0};
    qarn::engine::MakerPictureGate m_makerGate; // pictures that come with their own time
    std::atomic<bool> m_firstShown{false};
    std::atomic<bool> m_backward{false};
    std::atomic<bool> m_stop{false};
    // A picture was shown this session. The maker's pictures are shown on its
    // library's thread, and the held run at a file's beginning on the decode
    // thread (SwapReverseQueues from the frame supply).
    std::atomic<bool> m_started{false};
    // The maker's pictures come on its library's thread, some frames behind
    // the ones handed over: one being shown, or one come lately (its decoder
    // not yet quiet), is a picture still waiting at a file's end.
    std::atomic<int> m_makerShowing{0};
    std::atomic<uint64_t> m_makerTick{0};
    bool MakerPicturesWaiting() const;

    // Pause and step.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    RunState m_state = RunState::Idle;
    bool m_stepGranted = false;

    // The slice of backward play in decode order (decode thread, and a reset
    // from the user-interface thread).
    mutable std::mutex m_sliceMutex;
    std::vector<SlotTime> m_slice;

    // Pictures decoded and not yet shown, in decode order; the first one is
    // being shown (or held) by the presenting thread.
    struct QueuedPicture {
        SlotTime time = kNoSlotTime;
        unsigned generation = 0; // of DropQueuedPictures when it was queued
        bool ahead = false;      // queued while decoding ahead playing forwards
    };
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::array<QueuedPicture, kAhead> m_queue;
    size_t m_queueHead = 0;
    size_t m_queueCount = 0;
    unsigned m_generation = 0;
    bool m_passEnded = false;

    std::thread m_presenter; // started and joined by the decode thread
    std::thread m_thread;
};

} // namespace qarn::qsfplay
