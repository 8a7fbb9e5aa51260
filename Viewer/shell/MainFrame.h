#pragma once
// The main window: frameless, 800 x 600 at (0, 0), titled "QarnViewer",
// without menu or bars, hosting the main view. A close from the window
// manager (Alt+F4, the window menu) is ignored; the program ends through
// Close(), the close path that stops the channels and keeps the settings
// first (the view's Power command, a termination signal, the end of the
// desktop session). It hands the hand-off messages of later starts to the
// view.

#include "Viewer/shell/FrameView.h"
#include "Viewer/shell/SingleInstance.h"

#include <QWidget>

namespace qarn::shell {

inline constexpr const char* kFrameTitle = "QarnViewer";

class MainFrame : public QWidget, public HandOffHandler {
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override; // gives the view's widget back to its owner

    // The view fills the frame; the frame does not own it.
    void SetView(FrameView* view);
    FrameView* View() const { return m_view; }

    // The close path; true when the frame closed.
    bool ClosePath();

    bool Ready() const override;
    bool AcceptsStart() const override;
    int64_t Handle(const HandOffMessage& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrameView* m_view = nullptr;
    bool m_closing = false;
};

} // namespace qarn::shell
