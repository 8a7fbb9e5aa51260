#pragma once

// A video window without a widget: it records what the window draws, and
// a fixture that builds one on the fake codec.

#include "tests/Viewer/display/window/WindowTestKit.h"
#include "Viewer/display/window/VideoWindowCore.h"

#include <memory>
#include <mutex>

namespace qarn::display::test {

struct DrawnPicture {
    PixelRect destination;
    PixelRect source;
    int width = 0;
    int height = 0;
    uint8_t firstByte = 0;
};

class RecordingWindow : public VideoWindowCore {
public:
    using VideoWindowCore::VideoWindowCore;
    ~RecordingWindow() override { ShutDown(); }

    std::vector<DrawnPicture> Pictures() const
    {
        std::lock_guard lock(m_lock);
        return m_pictures;
    }
    std::vector<PixelRect> NoVideo() const
    {
        std::lock_guard lock(m_lock);
        return m_noVideo;
    }
    std::vector<OverlayText> LastTexts() const
    {
        std::lock_guard lock(m_lock);
        return m_texts;
    }
    PixelRect moved;
    bool refuseMove = false; // the window cannot be made at any size

protected:
    void DrawPicture(const PixelRect& destination, const PixelRect& source, const uint8_t* bits,
        const BitmapInfo& info) override
    {
        std::lock_guard lock(m_lock);
        m_pictures.push_back({destination, source, info.width, info.height, bits[0]});
    }
    void DrawNoVideo(const PixelRect& destination) override
    {
        std::lock_guard lock(m_lock);
        m_noVideo.push_back(destination);
    }
    void DrawTexts(const std::vector<OverlayText>& texts) override
    {
        std::lock_guard lock(m_lock);
        m_texts = texts;
    }
    void DrawBorder(bool) override {}
    void RepaintLater() override {}
    bool MoveWindow(int x, int y, int width, int height) override
    {
        moved = {x, y, x + width, y + height};
        return !refuseMove;
    }
    void SetWindowCursor(WindowCursor) override {}

private:
    mutable std::mutex m_lock;
    std::vector<DrawnPicture> m_pictures;
    std::vector<PixelRect> m_noVideo;
    std::vector<OverlayText> m_texts;
};

// One channel's window on the fake codec, with its site, view and clocks.
struct WindowRig : WindowWorld {
    explicit WindowRig(int channel = 0, bool oem = false)
    {
        view.oem = oem;
        window = std::make_unique<RecordingWindow>(Deps(channel));
        window->SetSite(&site);
        window->PlaceWindow({0, 0, 352, 288});
    }
    // Starts a session on the feed; the play clock follows the sleeps.
    bool Start(FrameFeed& feed, const qsf::Guid& guid = qsf::kMpeg4Guid)
    {
        window->SetClockRef(&playClock);
        clock.Follow(&playClock);
        return window->StartDecoding(0, guid, std::vector<uint8_t>(200, 1), feed.Supply());
    }

    std::atomic<SlotTime> playClock{kNoSlotTime};
    FakeSite site;
    std::unique_ptr<RecordingWindow> window;
};

} // namespace qarn::display::test
