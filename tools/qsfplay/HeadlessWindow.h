#pragma once

// A video window without a picture: its decode thread pulls the encoded
// frames from the site's frame supply and paces each against the channel's
// play clock as a drawing window does, then reports it as shown.

#include "Platform/Clock.h"
#include "Viewer/playback/engine/VideoWindow.h"
#include "Viewer/state/PlayState.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace qarn::qsfplay {

class HeadlessWindow : public qarn::engine::IVideoWindow {
public:
    // Called on the decode thread with each picture shown (first = the first
    // since decoding started).
    using ShownFn = std::function<void(SlotTime time, bool first)>;

    HeadlessWindow(const PlayState& playState, const std::atomic<int>& paceAdjustment, qarn::platform::Clock& clock,
        ShownFn shown);
    ~HeadlessWindow() override;

    bool StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
        qarn::engine::FrameSupply supply) override;
    void StopThreads(bool) override { m_stop = true; }
    void WaitThreads(bool) override;
    void ClearBuffer() override {}
    void ClearCodecBuffer() override {}
    void SetFrameInfo(SlotTime time, int display, int key, int seekMark) override;
    void RaiseDecodePriority() override {}
    void ClearFirstFrameMarker() override { m_firstShown = false; }
    void SetClockRef(std::atomic<SlotTime>* clock) override { m_clock = clock; }
    void SetReferenceTime(SlotTime) override {}
    SlotTime GetPictureTime() const override { return m_pictureTime.load(); }
    bool HasFirstPicture() const override { return m_firstShown.load(); }
    bool IsPaused() const override { return m_paused.load(); }
    void SetPause(bool pause) override { m_paused = pause; }
    void PauseOrStep() override { m_paused = true; }
    void SetBackwardMode(bool) override {}
    void ResetReverseQueues() override {}
    bool ReverseQueuesEmpty() const override { return true; }
    void SwapReverseQueues() override {}
    void SetOverlayTexts(const qarn::engine::OverlayTexts&, SlotTime) override {}
    void SetStreamInfo(int, int, int, bool) override {}
    void SetTitleText(const std::string&) override {}
    void SetOutOfUse(bool) override {}
    void PlaceWindow(const ViewRect&) override {}
    ViewRect WindowRect() const override { return {}; }
    void Invalidate() override {}
    void SetCentered(bool) override {}
    void ShowForwardedPicture(const qarn::engine::ForwardedPicture&) override {}

private:
    void DecodeLoop(const qarn::engine::FrameSupply& supply);

    const PlayState& m_playState;
    const std::atomic<int>& m_paceAdjustment;
    qarn::platform::Clock& m_clockSource;
    ShownFn m_shown;
    std::atomic<std::atomic<SlotTime>*> m_clock{nullptr};
    std::atomic<SlotTime> m_pictureTime{kNoSlotTime};
    std::atomic<SlotTime> m_nextTime{kNoSlotTime};
    std::atomic<int> m_nextDisplay{1};
    std::atomic<bool> m_firstShown{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace qarn::qsfplay
