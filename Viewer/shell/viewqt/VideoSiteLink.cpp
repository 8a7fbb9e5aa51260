#include "Viewer/shell/viewqt/VideoSiteLink.h"

namespace qarn::viewqt {

void VideoSiteLink::UpdateShownTime(SlotTime time)
{
    qarn::engine::PlaybackEngine& engine = m_engine;
    const int channel = m_channel;
    m_ui.Post([&engine, channel, time] { engine.Site(channel).UpdateShownTime(time); });
}

void VideoSiteLink::HandOffPicture(const qarn::engine::ForwardedPicture& picture)
{
    m_engine.ForwardPanoramaPicture(picture);
}

bool VideoSiteLink::IsVisible() const
{
    return m_engine.Site(m_channel).IsVisible();
}

bool VideoSiteLink::HasRecording() const
{
    return m_engine.Site(m_channel).HasSource();
}

} // namespace qarn::viewqt
