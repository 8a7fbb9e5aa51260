#pragma once
// A playback site's point-of-sale window in the view: the list widget,
// a child of the view placed over the site's picture, and its link to the
// site it reads for. The site owns it through the engine's window maker.

#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/qt/DataWnd.h"
#include "Viewer/playback/windows/SitePosLink.h"

#include <memory>

namespace qarn::viewqt {

class ViewPosWindow final : public qarn::engine::IPosWindow {
public:
    ViewPosWindow(qarn::engine::PlaybackEngine& engine, int channel, qarn::playback::ViewMessages& view,
        QWidget* parent);
    ~ViewPosWindow() override;

    qarn::playback::CDataWnd& Widget() { return *m_window; }

    bool ShowsChannel(int channel) const override { return m_window->ShowsChannel(channel); }
    bool OpenFile(const std::string& path, int channel, const ViewRect& over,
        std::atomic<SlotTime>* clock) override
    {
        return m_window->OpenFile(path, channel, over, clock);
    }
    void StopReader() override { m_window->StopReader(); }
    void SetMode(PlayMode mode) override { m_window->SetMode(mode); }
    bool HasFirstPicture() const override { return m_window->HasFirstPicture(); }
    SlotTime GetItemTime() const override { return m_window->GetItemTime(); }
    void PauseReader(bool pause) override { m_window->PauseReader(pause); }
    void RaiseReaderPriority() override { m_window->RaiseReaderPriority(); }
    bool IsAtEnd() const override { return m_window->IsAtEnd(); }
    void ClearAtEnd() override { m_window->ClearAtEnd(); }
    void SeekTo(uint32_t time) override { m_window->SeekTo(time); }

private:
    qarn::playback::SitePosLink m_site;
    std::unique_ptr<qarn::playback::CDataWnd> m_window;   // after the link it reports to
};

} // namespace qarn::viewqt
