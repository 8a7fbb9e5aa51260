/*
 * Builds a skin on an existing window and ties its events and lookups to that window's owner. The
 * constructor fills the layout services, loads the file and sets m_loaded, which then decides
 * whether lookups reach the layout or answer empty. Button messages come back through OnSkinButton
 * and menu commands through a lambda, both ending in handlers the owner supplied. The destructor
 * takes the dialogs down first.
 */
#include "Viewer/shell/skinview/MainViewSkin.h"

#include <QWidget>

namespace qarn::skinview {
namespace {

SkinLayoutServices ServicesOf(const MainViewSkinFiles& files, SkinButtonSink* sink,
    qarn::playback::ViewMessages* timeLineOwner, std::function<void(QWidget*, int)> menuCommand)
{
    SkinLayoutServices services;
    services.programPath = files.programPath;
    services.resolve = files.resolve;
    if (timeLineOwner) {
        // Captures the owner as a pointer, so the owner must outlive the layout that calls this
        // factory. With no owner the factory stays unset.
        services.makeTimeLine = [timeLineOwner]() -> std::unique_ptr<SkinTimeLine> {
            return std::make_unique<SkinVindexTimeLine>(*timeLineOwner);
        };
    }
    services.buttonSink = sink;
    services.menuRunner = files.menuRunner;
    services.menuCommand = std::move(menuCommand);
    return services;
}

} // namespace

MainViewSkin::MainViewSkin(QWidget& view, const MainViewSkinFiles& files, int channelCount,
    SkinButtonHandler onButton, qarn::playback::ViewMessages* timeLineOwner)
    : m_view(view), m_onButton(std::move(onButton)), m_layout(ServicesOf(files, this, timeLineOwner,
          [this](QWidget* window, int command) {
              // Commands for other windows are dropped. The handler is tested when a command
              // arrives, so it may be set after construction.
              if (window == &m_view && m_onMenu)
                  m_onMenu(command);
          })),
      m_lookups(m_layout, &view)
{
    if (files.file.empty() || !files.resolve)
        return;
    // Building the dialog places and shows the window as the file says; the
    // view stays where its owner puts it and shows when its owner shows it.
    const bool shown = view.isVisible();
    m_loaded = m_lookups.LoadSkin(files.file, channelCount) > 0;
    view.setVisible(shown);
    // A failed load clears whatever the layout had built and returns before the view is moved or
    // resized.
    if (!m_loaded) {
        m_layout.DestroyAll();
        return;
    }
    view.move(0, 0);
    view.setFixedSize(m_layout.GetMainWidth(), m_layout.GetMainHeight());
}

MainViewSkin::~MainViewSkin()
{
    // Done while the handlers still exist, because the layout holds this object as its button sink
    // and menu target.
    m_layout.DestroyAll();
}

view::IViewSkin& MainViewSkin::Lookups()
{
    if (m_loaded)
        return m_lookups;
    return m_none;
}

CBitmapSliderCtrl* MainViewSkin::Slider(const std::string& name) const
{
    return m_loaded ? m_layout.FindControl(&m_view, name) : nullptr;
}

CxSkinButton2* MainViewSkin::Button(const std::string& name) const
{
    return m_loaded ? m_layout.FindButton(&m_view, name) : nullptr;
}

// The layout's time lines are made by the factory above only.
qarn::playback::CVindexSearch* MainViewSkin::TimeLine() const
{
    const auto* timeLine = static_cast<const SkinVindexTimeLine*>(m_loaded ? m_layout.GetVindexSearch() : nullptr);
    return timeLine ? timeLine->Widget() : nullptr;
}

void MainViewSkin::OnSkinButton(qarn::platform::MessageId message, CxSkinButton2* button, const std::string& name)
{
    if (m_onButton)
        m_onButton(message, button, name);
}

} // namespace qarn::skinview
