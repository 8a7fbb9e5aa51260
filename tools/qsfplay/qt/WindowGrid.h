#pragma once

// The player's real video windows: one CVideoWnd a channel, offscreen, in a
// grid of 352 x 288 displays (as many columns as the square root of the
// channels, rounded up), sharing one draw lock. The grid is made on the main
// thread before the run and outlives the engine that owns the windows.

#include "Viewer/display/window/VideoWindowLinks.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/state/qt/DisplayPictures.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/PlayerWindow.h"
#include "tools/qsfplay/qt/WindowLinks.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qarn::qsfplay {

// What one window shows at a moment: the time of its picture, the time text
// drawn over it and the converted picture (bottom-up BGR24; empty before the
// first).
struct ShownPicture {
    int channel = 0;
    SlotTime time = kNoSlotTime;
    std::string text;
    std::vector<uint8_t> bgr;
    int width = 0;
    int height = 0;
};

class WindowGrid {
public:
    // Makes a channel's window as a child of the grid: a CVideoWnd unless
    // the caller gives its own kind.
    using WindowMaker
        = std::function<std::unique_ptr<CVideoWnd>(const qarn::display::VideoWindowDeps& deps, QWidget* grid)>;
    explicit WindowGrid(int channels, WindowMaker maker = {});
    ~WindowGrid();

    PlayerWindowFactory Factory();
    // Main thread, while the windows live: every window's picture, all taken
    // under the one draw lock.
    std::vector<ShownPicture> Snapshot() const;
    // The grid as the windows paint it.
    QImage Grab();

    static constexpr int kCellWidth = 354;
    static constexpr int kCellHeight = 290;

private:
    std::unique_ptr<qarn::engine::IVideoWindow> Make(PlayerWindowContext context);
    // Main thread: the channel's window plays on from its first picture.
    void Resume(int channel);

    int m_columns;
    WindowMaker m_maker;
    // The windows' pictures as the program has them (the no-video picture
    // beside the program, else its own), kept until the windows are gone.
    DisplayResources m_resources;
    DisplayPictures m_pictures;
    QWidget m_grid;
    mutable qarn::display::VideoWindowShared m_shared;
    std::unique_ptr<PlayerVideoView> m_view;
    std::unique_ptr<PlayerViewPosts> m_posts;
    // The links outlive the windows that point at them.
    std::vector<std::unique_ptr<PlayerVideoSite>> m_sites;
    std::vector<QPointer<CVideoWnd>> m_windows;
};

// The "qt" entry of the player's window table: real windows, and the grid
// saved at the end in the screenshot file when one is named.
bool InstallWindowGrid(PlayOptions& options, const std::string& screenshot);

} // namespace qarn::qsfplay
