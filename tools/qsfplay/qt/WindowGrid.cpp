/*
 * Builds real video windows inside one grid widget as the factory is called, and reads their
 * pictures back. Make ties each window to its site and stores the two at the same index of two
 * lists, which Resume and Snapshot walk together. InstallWindowGrid puts the factory in the
 * options and hooks the screenshot in before closing.
 */
#include "tools/qsfplay/qt/WindowGrid.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Viewer/display/window/CodecTable.h"
#include "Viewer/playback/engine/PlaybackEngine.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace qarn::qsfplay {

WindowGrid::WindowGrid(int channels, WindowMaker maker)
    : m_columns(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(channels))))), m_maker(std::move(maker)),
      m_pictures(m_resources, DisplayPictureFiles{qarn::platform::Volumes::Instance(),
                                                  qarn::platform::ProgramWindowsFolder()})
{
    // Rounds up: 5 channels give 3 columns and (5 + 3 - 1) / 3 = 2 rows.
    const int rows = (channels + m_columns - 1) / m_columns;
    m_grid.setAttribute(Qt::WA_DontShowOnScreen);
    m_grid.resize(m_columns * kCellWidth, rows * kCellHeight);
    m_grid.setStyleSheet(QStringLiteral("background: black"));
    m_grid.show();
}

WindowGrid::~WindowGrid() = default;

PlayerWindowFactory WindowGrid::Factory()
{
    return [this](PlayerWindowContext context) { return Make(std::move(context)); };
}

std::unique_ptr<qarn::engine::IVideoWindow> WindowGrid::Make(PlayerWindowContext context)
{
    // The engine is first known here, so the first window's context supplies the view and posts
    // that the later windows share.
    if (!m_view) {
        m_view = std::make_unique<PlayerVideoView>(*context.engine, *context.view);
        m_posts = std::make_unique<PlayerViewPosts>(context.engine->State(), *context.view, *context.ui,
            [this](int channel) { Resume(channel); });
    }
    const int channel = context.channel;
    // Filled before the context is moved into the site below.
    const qarn::display::VideoWindowDeps deps{channel, context.engine->State(), m_resources, m_shared,
        qarn::display::NorvatCodecExports(), *context.clock, *context.paceAdjustment, *m_posts, *m_view};
    auto site = std::make_unique<PlayerVideoSite>(std::move(context));
    std::unique_ptr<CVideoWnd> window
        = m_maker ? m_maker(deps, &m_grid) : std::make_unique<CVideoWnd>(deps, &m_grid);
    site->SetWindow(window.get());
    window->SetSite(site.get());
    // Channel 4 in 3 columns is column 1, row 1: left 354, top 290.
    const int left = channel % m_columns * kCellWidth;
    const int top = channel / m_columns * kCellHeight;
    // The display is the cell less the window's one-pixel border.
    window->PlaceWindow({left, top, left + kCellWidth - 2, top + kCellHeight - 2});
    window->show();
    m_sites.push_back(std::move(site));
    // The caller owns the window; this pointer turns null when it is deleted, and its slot stays
    // so that the indexes still match.
    m_windows.emplace_back(window.get());
    return window;
}

void WindowGrid::Resume(int channel)
{
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] && m_sites[i]->Channel() == channel)
            m_windows[i]->SetPause(false);
}

std::vector<ShownPicture> WindowGrid::Snapshot() const
{
    std::vector<ShownPicture> pictures;
    // Held over the whole loop, so a window's time, text and pixels belong to the same picture.
    std::lock_guard draw(m_shared.drawLock);
    for (size_t i = 0; i < m_windows.size(); ++i) {
        if (!m_windows[i])
            continue;
        ShownPicture shown;
        shown.channel = m_sites[i]->Channel();
        shown.time = m_sites[i]->DrawnTime();
        shown.text = m_windows[i]->LastDrawnTime().text;
        shown.bgr = m_windows[i]->CurrentPicture(shown.width, shown.height);
        pictures.push_back(std::move(shown));
    }
    return pictures;
}

QImage WindowGrid::Grab()
{
    return m_grid.grab().toImage();
}

bool InstallWindowGrid(PlayOptions& options, const std::string& screenshot)
{
    auto grid = std::make_shared<WindowGrid>(options.channels);
    options.makeWindow = grid->Factory();
    // The factory has only a bare pointer to the grid. The shared pointer captured here keeps the
    // grid alive, so this hook must last as long as the factory is used.
    options.beforeClose = [grid, screenshot] {
        if (!screenshot.empty() && !grid->Grab().save(QString::fromStdString(screenshot)))
            std::fprintf(stderr, "qsfplay: cannot save %s\n", screenshot.c_str());
    };
    return true;
}

} // namespace qarn::qsfplay
