#pragma once
// What the Tools' end-to-end tests share: the view on a generated sample
// archive in the default skin or the form, a scripted operator at the
// skin's menus, and ways to find what the Tools showed.

#include "Viewer/common/Registry.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/display/adjust/qt/ImageFilterDlg.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/playback/qt/SensorEventDialog.h"
#include "Viewer/shell/options/OptionSheetDialog.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewToolsDialogs.h"
#include "Viewer/skin/qt/TrackLookButton.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/TestEnvironment.h"
#include "Screenshot.h"
#include "ViewSample.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>


namespace qarn::viewqt::test {

namespace fs = std::filesystem;
using qarn::playback::test::TestDrives;
using qarn::test::RunUntil;

inline constexpr int kSearch = 1033;
inline constexpr int kPlay = 1111;
inline constexpr int kOption = 1108;
inline constexpr int kPower = 1104;
inline constexpr int kPause = 1112;
inline constexpr int kImageAdjust = 1100;
inline constexpr int kSearchEvent = 1102;

// A program installed in C:\QarnTech\Bin whose folder is `host`; the build
// writes the skin's file names in lower case.
inline SkinPathResolver InstalledAt(fs::path host)
{
    return [host](const std::string& path) -> std::optional<fs::path> {
        const QString folder = QStringLiteral("c:\\qarntech\\bin\\");
        QString rest = QString::fromStdString(path);
        if (!rest.toLower().startsWith(folder))
            return std::nullopt;
        return host / rest.mid(folder.size()).replace('\\', '/').toLower().toStdString();
    };
}

inline qarn::skinview::MainViewSkinFiles DefaultSkin(MenuRunner* menus)
{
    return {"C:\\QarnTech\\Bin\\Skin\\v_usa.xml", "C:\\QarnTech\\Bin\\QarnViewer.exe",
        InstalledAt(qarn::test::BinFolder()), menus};
}

// The operator at the skin's menus: each popup is shown, its items' enable
// states noted by text, and the item of the next scripted name chosen (none
// when the script is empty). The first popup is photographed over the view.
struct ScriptedMenus : MenuRunner {
    int Run(QMenu& menu, QPoint topLeft, unsigned) override
    {
        menu.popup(topLeft);
        QApplication::processEvents();
        std::map<std::string, bool> states;
        int chosen = 0;
        const std::string wanted = choices.empty() ? std::string() : choices.front();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            states[action->text().toStdString()] = action->isEnabled();
            if (!wanted.empty() && action->text().toStdString() == textOf(wanted))
                chosen = action->data().toInt();
        }
        if (!choices.empty())
            choices.erase(choices.begin());
        if (photograph)
            photograph(menu);
        menu.hide();
        shown.push_back(std::move(states));
        return chosen;
    }
    std::function<std::string(const std::string&)> textOf = [](const std::string& name) { return name; };
    std::vector<std::string> choices;
    std::vector<std::map<std::string, bool>> shown;
    std::function<void(QMenu&)> photograph;
};

// The text of the skin menu's item of that name; empty when the menu has
// no such item.
inline std::string ItemText(const CSkinLayout& layout, const QWidget& view, const std::string& name)
{
    const int id = layout.FindMenuItemId(&view, name);
    for (const SkinMenu& menu : layout.DialogOf(&view)->menus.Menus())
        for (QAction* action : menu.menu->actions())
            if (id != 0 && !action->isSeparator() && action->data().toInt() == id)
                return action->text().toStdString();
    return {};
}

// The view's image-adjust dialog (the class has no meta-object of its own to
// find it by); none before it is opened.
inline clsImageFilterDlg* ImageAdjustDialog(QWidget& view)
{
    for (QWidget* child : view.findChildren<QWidget*>())
        if (auto* dialog = dynamic_cast<clsImageFilterDlg*>(child))
            return dialog;
    return nullptr;
}

struct ToolsRig {
    explicit ToolsRig(qarn::skinview::MainViewSkinFiles skin, ViewerToolsSetup tools = {})
        : view(ViewerViewSetup{.prompter = prompter, .clock = qarn::platform::SystemClock(), .display = display,
              .codec = qarn::display::NorvatCodecExports(), .channelCount = 4, .close = [this] { ++closes; },
              .skin = std::move(skin), .tools = std::move(tools)})
    {
        for (int i = 0; i < 8; ++i)
            prompter.entries.push_back({true, "1234", "1234"});
    }

    // The first hour of the sample day on four tiles, each showing a picture.
    void PlayFirstHour()
    {
        view.show();
        ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
        view.Controls().DatePicker()->setDate(QDate(2024, 1, 5));
        view.Controls().TimePicker()->setTime(QTime(9, 0, 0));
        if (view.Skin().Loaded())
            view.Skin().Button("Search")->click();
        else
            view.Controls().Button(kSearch)->click();
        // Every tile shows a picture and the view has taken its channel's
        // report of it. The start's own go-to showed pictures before the
        // Search closed the sites again, and the view lets a channel play
        // (and pause) only once it is open.
        ASSERT_TRUE(RunUntil(
            [&] {
                for (int c = 0; c < 4; ++c)
                    if (!view.VideoWindow(c)->isVisible() || !view.VideoWindow(c)->HasFirstPicture()
                        || !view.Engine().Site(c).IsOpen())
                        return false;
                return true;
            },
            30000));
        // The view starts paused: Search shows the pictures, Play moves them.
        if (view.Engine().State().playMode.load() == kPlayPause) {
            if (view.Skin().Loaded())
                view.Skin().Button("Forward_Play")->click();
            else
                view.Controls().Button(kPlay)->click();
            ASSERT_TRUE(RunUntil([&] { return view.Engine().State().playMode.load() != kPlayPause; }, 10000));
        }
    }

    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    int closes = 0;
    CViewerView view;
};

// The menu over the view as the operator sees it.
inline void PhotographMenuOverView(QWidget& view, QMenu& menu, const QString& name)
{
    QImage shot = view.grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(view.mapFromGlobal(menu.pos()), menu.grab());
    painter.end();
    QDir().mkpath(QARN_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.save(QString(QARN_SCREENSHOT_DIR) + "/" + name + ".png"));
}

} // namespace qarn::viewqt::test
