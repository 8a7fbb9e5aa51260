#pragma once

// What a real video window of the player asks of its channel's site and of
// the view, answered by the playback engine and the player's view.

#include "Viewer/display/window/VideoWindowLinks.h"
#include "tools/qsfplay/PlayerWindow.h"

#include <atomic>
#include <functional>

namespace qarn::qsfplay {

// The site of one channel. Each picture drawn is reported to the player (as
// the headless windows report theirs) and kept as the one the window shows.
class PlayerVideoSite : public qarn::display::IVideoSite {
public:
    explicit PlayerVideoSite(PlayerWindowContext context) : m_context(std::move(context)) {}
    // The window whose first picture is told apart (set once it exists).
    void SetWindow(const qarn::engine::IVideoWindow* window) { m_window = window; }

    void UpdateShownTime(SlotTime time) override;
    void HandOffPicture(const qarn::engine::ForwardedPicture& picture) override;
    void AddSound(QsfMediaBlock&& sound) override;
    bool IsVisible() const override { return true; }
    bool HasRecording() const override;

    int Channel() const { return m_context.channel; }
    // The time of the picture drawn last (read under the shared drawLock,
    // it is the picture the window holds).
    SlotTime DrawnTime() const { return m_drawn.load(); }

private:
    PlayerWindowContext m_context;
    const qarn::engine::IVideoWindow* m_window = nullptr;
    std::atomic<SlotTime> m_drawn{kNoSlotTime};
};

// What a window posts to the view, printed. A window comes out of its
// set-up paused on its first picture; in forward play the view lets it run
// on from there (the play clock already stands at that picture, and the
// channel's source keeps its place). The player starts the other modes
// itself.
class PlayerViewPosts : public ViewServices {
public:
    using ResumeWindow = std::function<void(int channel)>;
    PlayerViewPosts(const PlayState& state, ViewServices& view, qarn::engine::IUiThread& ui, ResumeWindow resume)
        : m_state(state), m_view(view), m_ui(ui), m_resume(std::move(resume))
    {
    }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int SelectedChannel() const override { return m_view.SelectedChannel(); }
    ViewRect SkinVideoArea() const override { return m_view.SkinVideoArea(); }
    bool HasTimeLine() const override { return m_view.HasTimeLine(); }
    void SetTimeLineRowTitle(int channel, const std::string& title) override { m_view.SetTimeLineRowTitle(channel, title); }
    std::string ApplicationName() const override { return m_view.ApplicationName(); }

private:
    const PlayState& m_state;
    ViewServices& m_view;
    qarn::engine::IUiThread& m_ui;
    ResumeWindow m_resume;
};

// The view over the engine: the player has one layout and no panorama
// buttons; what is sent to the view is printed as the posted messages are.
class PlayerVideoView : public qarn::display::IVideoView {
public:
    PlayerVideoView(qarn::engine::PlaybackEngine& engine, ViewServices& view) : m_engine(engine), m_view(view) {}

    bool OemLayout() const override { return false; }
    int ChannelCount() const override;
    void StopChannel(int channel) override;
    void KeepPanoramaTime(int) override {}
    void ResetPanorama() override;
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    qarn::engine::PlaybackEngine& m_engine;
    ViewServices& m_view;
};

} // namespace qarn::qsfplay
