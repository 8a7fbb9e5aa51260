// The view's messages, the hand-off and StopAll, routed into its commands:
// every message goes through the one dispatch, on the user-interface thread.

#include "Viewer/common/DebugTrace.h"
#include "Viewer/shell/viewqt/ViewCommandStopAll.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"

#include <QThread>

namespace qarn::viewqt {
namespace {

// The engine's sites as channels StopAll closes.
class EngineStoppingChannels : public IStoppingChannels {
public:
    explicit EngineStoppingChannels(qarn::engine::PlaybackEngine& engine) : m_engine(engine) {}
    int Count() const override { return m_engine.SiteCount(); }
    void Stop(int channel) override
    {
        qarn::engine::CClientSite& site = m_engine.Site(channel);
        site.SignalStop();
        site.CloseRecording(true, true);
    }
    bool WaitStopped(int channel, uint32_t timeoutMs) override
    {
        return m_engine.Site(channel).WaitClosed(timeoutMs);
    }

private:
    qarn::engine::PlaybackEngine& m_engine;
};

} // namespace

// Messages posted from any thread run here, in order, once the sites are
// ready.
void CViewerView::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    m_ui.Post([this, message, wParam, lParam] {
        m_start->Gate().Deliver([this, message, wParam, lParam] { m_commands->Dispatch(message, wParam, lParam); });
    });
}

// Sent on the user-interface thread: a direct call; from another thread it
// is posted and its result is 0.
intptr_t CViewerView::SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (QThread::currentThread() != thread() || !m_start->Gate().IsReady()) {
        PostViewMessage(message, wParam, lParam);
        return 0;
    }
    return m_commands->Dispatch(message, wParam, lParam).value_or(0);
}

// Other programs' messages from the instance socket: only the transport
// messages and the speed are taken.
int64_t CViewerView::HandleMessage(uint32_t message, int32_t wParam, int32_t lParam)
{
    if (!IsOtherProgramMessage(message))
        return 0;
    return m_commands->Dispatch(message, static_cast<uintptr_t>(static_cast<uint32_t>(wParam)), lParam).value_or(0);
}

bool CViewerView::Busy() const
{
    return m_commands && m_commands->Busy();
}

void CViewerView::GoToPackedDateTime(int32_t wParam, int32_t lParam)
{
    m_commands->HandOff(wParam, lParam);
}

void CViewerView::StopAll()
{
    if (!m_sitesInitialized)
        return;
    EngineStoppingChannels channels(*m_engine);
    StopAllWithin(channels, m_setup.clock, kStopAllLimitMs,
        [](const std::string& line) { DebugTrace(0, "%s", line.c_str()); });
}

// A click released the panorama source: the tiles reopen at its time.
void CViewerView::KeepPanoramaTime(int channel)
{
    m_commands->Navigation().KeepPanoramaTime(channel);
}

void CViewerView::ResetPanorama()
{
    m_commands->Navigation().ResetPanorama();
}

} // namespace qarn::viewqt
