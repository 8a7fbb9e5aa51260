/*
 * Ties a data window to one channel's site through a link that is built first, because the window
 * is constructed from it.
 */
#include "Viewer/shell/viewqt/ViewPosWindow.h"

namespace qarn::viewqt {

ViewPosWindow::ViewPosWindow(qarn::engine::PlaybackEngine& engine, int channel,
    qarn::playback::ViewMessages& view, QWidget* parent)
    : m_site(engine.Site(channel))
    , m_window(std::make_unique<qarn::playback::CDataWnd>(
          qarn::playback::CDataWnd::Services{engine.State(), engine.Words().paceAdjustment,
              engine.Services().clock, view, m_site},
          parent))
{
    // Object names count from 1: channel 0 gets pos1 and posList1.
    m_window->setObjectName(QString("pos%1").arg(channel + 1));
    m_window->List().setObjectName(QString("posList%1").arg(channel + 1));
}

ViewPosWindow::~ViewPosWindow()
{
    // The reader thread ends before the list and the link go.
    m_window->StopReader();
}

} // namespace qarn::viewqt
