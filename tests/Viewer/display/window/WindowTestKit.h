#pragma once

// What the video-window tests drive a window with: a fake codec behind the
// export table (numbered pictures, refusals, size changes, the maker's form
// with time stamps), a frame feed standing for the site's frame supply, a
// site and a view that record what the window asks of them, and a clock
// whose sleeps move the channel's play clock along as the master clock would.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/display/window/CodecTable.h"
#include "Viewer/display/window/VideoWindowCore.h"
#include "Viewer/display/window/VideoWindowLinks.h"
#include "Viewer/playback/engine/VideoWindow.h"
#include "Viewer/state/ViewServices.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::display::test {

// One encoded frame of the fake stream: byte 0 is the picture's luma value;
// a frame of 5 bytes or more also carries a new picture size (16-bit width
// and height). In the maker's form a sound frame (2 bytes) decodes to a
// sound block of kFakeSoundBytes bytes of its luma value.
struct FakeFrame {
    uint8_t luma = 0;
    SlotTime time = 0;
    int display = 1;
    uint16_t width = 0;
    uint16_t height = 0;
    bool sound = false;
};

constexpr int kFakeSoundBytes = 640; // 20 ms at 16,000 Hz, 16-bit

struct HeardSound {
    std::vector<uint8_t> pcm;
    uint32_t time = 0;
    bool operator==(const HeardSound&) const = default;
};

class FakeCodec {
public:
    FakeCodec();  // becomes the codec behind Table()
    ~FakeCodec();
    static const CodecTable& Table();

    bool refuseCreate = false;
    bool refuseInitialize = false;
    uint16_t width = 352;
    uint16_t height = 288;
    bool downscaled = false; // reports a 704 x 576 source
    // Runs on the decode thread inside Initialize.
    std::function<void()> onInitialize;

    std::atomic<int> created{0};
    std::atomic<int> closed{0};
    std::atomic<int> cleared{0};
    std::atomic<int> clearedAfterClose{0};
    std::atomic<bool> open{false};
    // Waits (under a 10-second watchdog) until `count` handles were closed.
    bool WaitForClosed(int count);

private:
    friend struct FakeCodecCalls;
    struct Session;
    std::mutex m_lock;
    std::condition_variable m_closedChanged;
    std::vector<std::unique_ptr<Session>> m_sessions;
};

// The site's frame supply: blocks until a frame is fed or the feed ends.
// The window outlives its feed.
class FrameFeed {
public:
    explicit FrameFeed(qarn::engine::IVideoWindow& window, bool makerStamps = false)
        : m_window(window), m_makerStamps(makerStamps) {}
    // Stops and joins the window's session first: no thread reads a feed
    // that is gone.
    ~FrameFeed();
    void Feed(const FakeFrame& frame);
    void End();
    qarn::engine::FrameSupply Supply();
    int Taken() const;
    // Waits (up to ten seconds) until the n-th frame has been asked for: the
    // codec is done with those before it. False on timeout.
    bool WaitForAsked(int n);

private:
    int Read(uint8_t* buffer, int capacity);

    qarn::engine::IVideoWindow& m_window;
    bool m_makerStamps;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<FakeFrame> m_frames;
    bool m_ended = false;
    int m_taken = 0;
    int m_asked = 0;
};

class FakeSite : public IVideoSite {
public:
    void UpdateShownTime(SlotTime time) override;
    void HandOffPicture(const qarn::engine::ForwardedPicture& picture) override;
    void AddSound(QsfMediaBlock&& sound) override;
    bool IsVisible() const override { return true; }
    bool HasRecording() const override { return recording; }

    // Waits (under a 10-second watchdog) for `count` shown pictures.
    bool WaitForShown(size_t count);
    std::vector<SlotTime> Shown() const;
    std::vector<qarn::engine::ForwardedPicture> HandedOff() const;
    std::vector<HeardSound> Sounds() const;
    std::function<void(const qarn::engine::ForwardedPicture&)> onHandOff;
    bool recording = true;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<SlotTime> m_shown;
    std::vector<qarn::engine::ForwardedPicture> m_handedOff;
    std::vector<HeardSound> m_sounds;
};

struct ViewMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::string text; // the dropped path, for 0xBD1
    bool operator==(const ViewMessage&) const = default;
};

class FakeView : public ViewServices, public IVideoView {
public:
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int SelectedChannel() const override { return 0; }
    ViewRect SkinVideoArea() const override { return {}; }
    bool HasTimeLine() const override { return false; }
    void SetTimeLineRowTitle(int, const std::string&) override {}
    std::string ApplicationName() const override { return "QarnViewer"; }

    bool OemLayout() const override { return oem; }
    int ChannelCount() const override { return channels; }
    void StopChannel(int channel) override;
    void KeepPanoramaTime(int) override {}
    void ResetPanorama() override;
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    std::vector<ViewMessage> Posted() const;
    std::vector<ViewMessage> Sent() const;
    bool oem = false;
    int channels = 4;
    std::vector<int> stopped;
    int panoramaResets = 0;

private:
    mutable std::mutex m_lock;
    std::vector<ViewMessage> m_posted;
    std::vector<ViewMessage> m_sent;
};

// Records the message boxes a window shows.
class RecordingPrompter : public qarn::platform::Prompter {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned style = 0;
        bool operator==(const Box&) const = default;
    };
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override
    {
        boxes.push_back({text, caption, style});
        return qarn::platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        MessageBox(text, caption, style);
    }
    qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
    std::vector<Box> boxes; // user-interface thread
};

// Sleeps record their length and move the tick count and the play clock
// (when one is given) on by it.
class PacedClock : public qarn::platform::Clock {
public:
    uint64_t TickMs64() override { return m_tick.load(); }
    qarn::platform::LocalTime Now() override { return {}; }
    void Sleep(uint32_t ms) override;
    void Advance(uint64_t ms) { m_tick += ms; }
    void Follow(std::atomic<SlotTime>* playClock) { m_playClock = playClock; }
    std::vector<uint32_t> Sleeps() const;
    void ClearSleeps();

private:
    std::atomic<uint64_t> m_tick{100000};
    std::atomic<std::atomic<SlotTime>*> m_playClock{nullptr};
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_sleeps;
};

// What every test window of a test shares: the fake codec, the play state,
// the display resources, the drawing lock, the clock and the view.
struct WindowWorld {
    WindowWorld() { playState.processorMhz = 2400; }
    VideoWindowDeps Deps(int channel)
    {
        return {channel, playState, resources, shared, FakeCodec::Table(), clock, paceAdjustment, view, view, &prompter};
    }

    FakeCodec codec;
    PlayState playState;
    DisplayResources resources;
    VideoWindowShared shared;
    PacedClock clock;
    std::atomic<int> paceAdjustment{0};
    FakeView view;
    RecordingPrompter prompter;
};

} // namespace qarn::display::test
