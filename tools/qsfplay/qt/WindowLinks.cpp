#include "tools/qsfplay/qt/WindowLinks.h"

#include "Platform/Messages.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

namespace qarn::qsfplay {

// Called under the draw lock before the picture is drawn: the player has
// the site format the picture's texts for the window here (see
// PlayerWindowContext::shown).
void PlayerVideoSite::UpdateShownTime(SlotTime time)
{
    m_drawn = time;
    if (m_context.shown)
        m_context.shown(time, m_window && !m_window->HasFirstPicture());
}

void PlayerVideoSite::HandOffPicture(const qarn::engine::ForwardedPicture& picture)
{
    m_context.engine->ForwardPanoramaPicture(picture);
}

void PlayerVideoSite::AddSound(QsfMediaBlock&& sound)
{
    if (qarn::engine::ISiteAudio* audio = m_context.engine->Site(m_context.channel).Audio())
        audio->AddPacket(std::move(sound));
}

bool PlayerVideoSite::HasRecording() const
{
    return !m_context.engine->Site(m_context.channel).Path().empty();
}

void PlayerViewPosts::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The windows post from their drawing threads; the view hears its
    // messages on the main thread, in order, as a queued call.
    m_ui.Post([this, message, wParam, lParam] {
        m_view.PostViewMessage(message, wParam, lParam);
        if (message == qarn::platform::WM_FILE_OPEN_AND_COMMAND && m_state.playMode.load() == kPlayForward)
            m_resume(static_cast<int>(wParam));
    });
}

int PlayerVideoView::ChannelCount() const
{
    return m_engine.ChannelCount();
}

void PlayerVideoView::StopChannel(int channel)
{
    qarn::engine::CClientSite& site = m_engine.Site(channel);
    site.SignalStop();
    site.CloseRecording(true, true);
}

void PlayerVideoView::ResetPanorama()
{
    m_engine.State().panoramaChannel = -1;
    m_engine.ResetPanoramaCursor();
}

intptr_t PlayerVideoView::SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    m_view.PostViewMessage(message, wParam, lParam);
    return 0;
}

} // namespace qarn::qsfplay
