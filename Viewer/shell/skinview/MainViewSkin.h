#pragma once
// The main view's skin as the view holds it: the skin layout's "Main" dialog
// built on the view's own window, the view's lookups over it, and the skin's
// buttons heard by the view. When the file does not load the view keeps its
// form: Loaded() is false and every lookup answers empty.

#include "Platform/Messages.h"
#include "Viewer/shell/skinview/LayoutViewSkin.h"
#include "Viewer/shell/skinview/SkinVindexTimeLine.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include <functional>
#include <memory>
#include <string>

class QImage;
class QWidget;

namespace qarn::skinview {

struct MainViewSkinFiles {
    // The language skin file (Windows path); empty: no skin.
    std::string file;
    // The running program in Windows form, and where Windows paths are found.
    std::string programPath;
    SkinPathResolver resolve;
    // Where the skin's menus pop up; none: on the screen.
    MenuRunner* menuRunner = nullptr;
};

// A skin button pressed, repeated or released (the button only with a click).
using SkinButtonHandler = std::function<void(qarn::platform::MessageId, CxSkinButton2*, const std::string& name)>;
// The command of a skin menu item chosen on the view.
using SkinMenuHandler = std::function<void(int command)>;

class MainViewSkin final : private SkinButtonSink {
public:
    // Loads the skin on `view` and sizes the view to the skin's background.
    // The time line, when the skin has one, sends its messages to
    // `timeLineOwner` (none: the time line is left out).
    MainViewSkin(QWidget& view, const MainViewSkinFiles& files, int channelCount, SkinButtonHandler onButton,
        qarn::playback::ViewMessages* timeLineOwner = nullptr);
    ~MainViewSkin() override;
    MainViewSkin(const MainViewSkin&) = delete;
    MainViewSkin& operator=(const MainViewSkin&) = delete;

    bool Loaded() const { return m_loaded; }
    // The number of dialogs of the loaded file, else 0.
    int DialogCount() const { return m_loaded ? m_layout.DialogCount() : 0; }
    view::IViewSkin& Lookups();
    CSkinLayout& Layout() { return m_layout; }
    CBitmapSliderCtrl* Slider(const std::string& name) const;
    CxSkinButton2* Button(const std::string& name) const;
    // Hears the items chosen from the skin's menus on the view.
    void SetMenuHandler(SkinMenuHandler onMenu) { m_onMenu = std::move(onMenu); }
    // The skin's time line; none without one.
    qarn::playback::CVindexSearch* TimeLine() const;

private:
    void OnSkinButton(qarn::platform::MessageId message, CxSkinButton2* button, const std::string& name) override;

    QWidget& m_view;
    SkinButtonHandler m_onButton;
    SkinMenuHandler m_onMenu;
    CSkinLayout m_layout;
    LayoutViewSkin m_lookups;
    view::NullViewSkin m_none;
    bool m_loaded = false;
};

} // namespace qarn::skinview
