#include "Viewer/shell/viewqt/VideoSiteLink.h"

namespace qarn::viewqt {

// On the window's drawing thread, before the picture is drawn: the texts
// are formatted here, so that the picture carries its own time; only what
// the user-interface thread keeps of it goes there.
void VideoSiteLink::UpdateShownTime(SlotTime time)
{
    qarn::engine::CClientSite& site = m_engine.Site(m_channel);
    const qarn::engine::OverlayTexts texts = site.ShownTimeTexts(time);
    if (qarn::engine::IVideoWindow* video = site.VideoWindow())
        video->SetOverlayTexts(texts, time);
    m_ui.Post([&site, time] { site.NoteShownTime(time); });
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
