/*
 * Hosts a view it does not own and forwards calls to it, with an answer ready for when no view is
 * set. Closing takes two steps: ClosePath sets a flag, and closeEvent accepts only with that flag
 * set.
 */
#include "Viewer/shell/MainFrame.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace qarn::shell {

MainFrame::MainFrame(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(kFrameTitle);
    setGeometry(0, 0, 800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Detaching keeps QWidget from deleting the view's widget as a child. The view is called here, so
// it must outlive the frame or be removed first with SetView(nullptr).
MainFrame::~MainFrame()
{
    SetView(nullptr);
}

void MainFrame::SetView(FrameView* view)
{
    if (m_view != nullptr && m_view->Widget() != nullptr) {
        layout()->removeWidget(m_view->Widget());
        m_view->Widget()->setParent(nullptr);
    }
    m_view = view;
    if (m_view != nullptr && m_view->Widget() != nullptr) {
        layout()->addWidget(m_view->Widget());
        // A view built hidden (a skin keeps it hidden while it loads) shows
        // with the frame.
        m_view->Widget()->show();
    }
}

bool MainFrame::ClosePath()
{
    if (m_view != nullptr) {
        m_view->StopAllChannels();
        m_view->SaveSettings();
    }
    // Must precede close(), which runs closeEvent before it returns.
    m_closing = true;
    return close();
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore(); // the window manager's close does nothing
}

bool MainFrame::Ready() const
{
    return m_view != nullptr && m_view->Ready();
}

bool MainFrame::AcceptsStart() const
{
    return Ready() && !m_view->Busy();
}

int64_t MainFrame::Handle(const HandOffMessage& message)
{
    if (m_view == nullptr)
        return 0;
    // A message without a number is a go-to and reports 1.
    if (!message.message) {
        m_view->GoToPackedDateTime(message.wParam, message.lParam);
        return 1;
    }
    return m_view->HandleMessage(*message.message, message.wParam, message.lParam);
}

} // namespace qarn::shell
