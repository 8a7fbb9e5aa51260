#pragma once

// A channel's video window reaching its playback site: the shown time goes
// to the site on the user-interface thread, forwarded pictures to the
// engine's panorama.

#include "Viewer/display/window/VideoWindowLinks.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

namespace qarn::viewqt {

class VideoSiteLink : public qarn::display::IVideoSite {
public:
    VideoSiteLink(qarn::engine::PlaybackEngine& engine, qarn::engine::IUiThread& ui, int channel)
        : m_engine(engine), m_ui(ui), m_channel(channel) {}

    void UpdateShownTime(SlotTime time) override;
    void HandOffPicture(const qarn::engine::ForwardedPicture& picture) override;
    void AddSound(QsfMediaBlock&& sound) override
    {
        if (auto* audio = m_engine.Site(m_channel).Audio())
            audio->AddPacket(std::move(sound));
    }
    bool IsVisible() const override;
    bool HasRecording() const override;

private:
    qarn::engine::PlaybackEngine& m_engine;
    qarn::engine::IUiThread& m_ui;
    int m_channel;
};

} // namespace qarn::viewqt
