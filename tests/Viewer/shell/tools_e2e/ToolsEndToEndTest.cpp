// The view's Tools end to end, headless on a generated sample archive: the
// default skin's Tools menu (its items enabled while paused, not while
// playing), the motion search started from it with the day and channel,
// the image-adjust dialog at the skin's place for it, printing the chosen
// cameras to a PDF file; in the form layout the option sheet's OK and
// Cancel, and Power's cleaning of the temporary folders.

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
#include "printing/PdfPages.h"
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

namespace qarn::viewqt {
namespace {

namespace fs = std::filesystem;
using qarn::playback::test::TestDrives;
using qarn::test::RunUntil;

constexpr int kSearch = 1033;
constexpr int kOption = 1108;
constexpr int kPower = 1104;
constexpr int kPause = 1112;
constexpr int kImageAdjust = 1100;
constexpr int kSearchEvent = 1102;

// A program installed in C:\QarnTech\Bin whose folder is `host`; the build
// writes the skin's file names in lower case.
SkinPathResolver InstalledAt(fs::path host)
{
    return [host](const std::string& path) -> std::optional<fs::path> {
        const QString folder = QStringLiteral("c:\\qarntech\\bin\\");
        QString rest = QString::fromStdString(path);
        if (!rest.toLower().startsWith(folder))
            return std::nullopt;
        return host / rest.mid(folder.size()).replace('\\', '/').toLower().toStdString();
    };
}

qarn::skinview::MainViewSkinFiles DefaultSkin(MenuRunner* menus)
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
std::string ItemText(const CSkinLayout& layout, const QWidget& view, const std::string& name)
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
clsImageFilterDlg* ImageAdjustDialog(QWidget& view)
{
    for (QWidget* child : view.findChildren<QWidget*>())
        if (auto* dialog = dynamic_cast<clsImageFilterDlg*>(child))
            return dialog;
    return nullptr;
}

// A stub of the motion-search program that writes its arguments into a
// pipe the test reads.
struct MotionSearchStub {
    MotionSearchStub() : folder(qarn::test::MakeTempFolder("motion search"))
    {
        std::ofstream(folder / "Trovix") << "#!/bin/sh\n"
                                             "printf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/pipe\"\n";
        fs::permissions(folder / "Trovix", fs::perms::owner_all);
        EXPECT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    }
    qarn::commands::FindCode Find() const
    {
        return [this](std::string_view name) {
            return name == qarn::commands::kMotionSearchProgram ? folder / "Trovix" : folder / name;
        };
    }
    std::string Arguments() const
    {
        std::ifstream pipe(folder / "pipe");
        return std::string((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
    }
    fs::path folder;
};

// The print dialog chooses cameras 3, 1 and 4 and an unused entry; the
// preview prints its pages to a PDF file.
struct PdfPrinting : IToolsDialogs {
    std::unique_ptr<clsImageFilterDlg> MakeImageAdjust(const ToolsDialogContext&) override { return nullptr; }
    void RunSensorEvents(const ToolsDialogContext&) override {}
    bool RunOptionSheet(const ToolsDialogContext&) override { return false; }
    void RunSaveSheet(const ToolsDialogContext&, const std::vector<qarn::commands::SavePage>&) override {}
    void OpenBackup(const ToolsDialogContext&) override {}
    bool RunPrintDialog(const ToolsDialogContext& context) override
    {
        context.play.printChannels = {2, 0, 3, -1};
        std::fill(context.play.printChannels.begin() + 4, context.play.printChannels.end(), -1);
        context.play.nPrintCount = 4;
        return true;
    }
    bool ChoosePrinter(QPrinter&, bool) override { return false; }
    bool ShowPrintPreview(QPrinter& printer, const qarn::printing::PaintPages& paint) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        paint(printer);
        return true;
    }
    QString file;
};

// The dialogs the Tools items open, noted by name; the image-adjust dialog
// is the program's own.
struct NotedDialogs : IToolsDialogs {
    std::unique_ptr<clsImageFilterDlg> MakeImageAdjust(const ToolsDialogContext& context) override
    {
        opened.push_back("image adjust");
        return ToolsDialogs(context.view).MakeImageAdjust(context);
    }
    void RunSensorEvents(const ToolsDialogContext&) override { opened.push_back("sensor events"); }
    bool RunOptionSheet(const ToolsDialogContext&) override
    {
        opened.push_back("option sheet");
        return false;
    }
    void RunSaveSheet(const ToolsDialogContext&, const std::vector<qarn::commands::SavePage>& pages) override
    {
        opened.push_back("save sheet of " + std::to_string(pages.size()) + " pages");
    }
    void OpenBackup(const ToolsDialogContext&) override { opened.push_back("backup"); }
    bool RunPrintDialog(const ToolsDialogContext&) override { return false; }
    bool ChoosePrinter(QPrinter&, bool) override { return false; }
    bool ShowPrintPreview(QPrinter&, const qarn::printing::PaintPages&) override { return false; }
    std::vector<std::string> opened;
};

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
        ASSERT_TRUE(RunUntil(
            [&] {
                for (int c = 0; c < 4; ++c)
                    if (!view.VideoWindow(c)->isVisible() || !view.VideoWindow(c)->HasFirstPicture())
                        return false;
                return true;
            },
            30000));
    }

    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    int closes = 0;
    CViewerView view;
};

// The menu over the view as the operator sees it.
void PhotographMenuOverView(QWidget& view, QMenu& menu, const QString& name)
{
    QImage shot = view.grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(view.mapFromGlobal(menu.pos()), menu.grab());
    painter.end();
    QDir().mkpath(QARN_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.save(QString(QARN_SCREENSHOT_DIR) + "/" + name + ".png"));
}

TEST(ToolsEndToEnd, SkinToolsMenuEnablesItemsWhenPausedAndRunsThemByName)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    MotionSearchStub trovix;
    ScriptedMenus menus;
    ViewerToolsSetup tools;
    tools.analytics = true;
    tools.formatEnabled = true;
    tools.findCode = trovix.Find();
    ToolsRig rig(DefaultSkin(&menus), tools);
    ASSERT_TRUE(rig.view.Skin().Loaded()) << rig.view.Skin().Layout().ErrorText();
    CSkinLayout& layout = rig.view.Skin().Layout();
    menus.textOf = [&](const std::string& name) { return ItemText(layout, rig.view, name); };
    // Without an outside viewer the menu has no "Pos"; the backup has no item.
    EXPECT_EQ(menus.textOf("Pos"), "");
    EXPECT_EQ(menus.textOf("CD_Backup"), "");
    EXPECT_NE(menus.textOf("Trovix"), "");
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CxSkinButton2* toolsButton = rig.view.Skin().Button("Tools");
    ASSERT_NE(toolsButton, nullptr);
    ASSERT_TRUE(RunUntil([&] { return toolsButton->isEnabled(); }, 5000));

    // Playing: only what needs no pause is enabled.
    menus.photograph = [&](QMenu& menu) { PhotographMenuOverView(rig.view, menu, "tools_menu_playing"); };
    toolsButton->click();
    ASSERT_EQ(menus.shown.size(), 1u);
    const auto text = [&](const char* name) { return menus.textOf(name); };
    struct Row {
        const char* name;
        bool playing;
        bool paused;
    };
    const Row rows[] = {
        {"Image_Adjust", false, true},
        {"Search_Event", false, true},
        {"Trovix", false, true},
        {"Option", true, true},
        {"Power", true, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(menus.shown[0].at(text(row.name)), row.playing) << row.name;

    // Paused, the same menu.
    rig.view.Skin().Button("Pause")->click();
    ASSERT_EQ(rig.view.Engine().State().playMode.load(), kPlayPause);
    menus.photograph = [&](QMenu& menu) { PhotographMenuOverView(rig.view, menu, "tools_menu_paused"); };
    toolsButton->click();
    ASSERT_EQ(menus.shown.size(), 2u);
    for (const Row& row : rows)
        EXPECT_EQ(menus.shown[1].at(text(row.name)), row.paused) << row.name;
    menus.photograph = {};

    // "Trovix" starts the motion search for the sample day and the selected
    // (first) channel.
    menus.choices = {"Trovix"};
    toolsButton->click();
    EXPECT_EQ(trovix.Arguments(), "1|20240105\\0|");
    EXPECT_TRUE(rig.prompter.boxes.empty());

    // "Image_Adjust" shows the image-adjust dialog at the skin's place.
    menus.choices = {"Image_Adjust"};
    toolsButton->click();
    clsImageFilterDlg* adjust = ImageAdjustDialog(rig.view);
    ASSERT_NE(adjust, nullptr);
    EXPECT_TRUE(adjust->isVisible());
    const PixelRect place = rig.view.Skin().Lookups().GetRect("Filter_Dlg_Pos");
    ASSERT_FALSE(place.IsEmpty());
    EXPECT_EQ(adjust->pos(), rig.view.mapToGlobal(QPoint(place.left, place.top)));
    QImage shot = rig.view.grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(rig.view.mapFromGlobal(adjust->pos()), adjust->grab());
    painter.end();
    EXPECT_TRUE(shot.save(QString(QARN_SCREENSHOT_DIR) + "/image_adjust_placed.png"));
}

// Starts nothing, and what it started runs on.
struct NotedStarts : qarn::commands::IProgramStarter {
    std::optional<int64_t> Start(const fs::path& program, const std::vector<std::string>& arguments) override
    {
        started.push_back(program.filename().string() + " with " + std::to_string(arguments.size()) + " arguments");
        return static_cast<int64_t>(started.size());
    }
    bool IsRunning(int64_t) override { return true; }
    std::vector<std::string> started;
};

// Each item of the Tools menu runs its command by its name; the save sheet
// leaves out the clip page when "viewer.ini" says so; the outside viewer
// starts once while it runs.
TEST(ToolsEndToEnd, ToolsItemsOpenTheirDialogsByName)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    const fs::path folder = qarn::test::MakeTempFolder("tools items");
    ASSERT_TRUE(qarn::test::WriteFile(folder / "Viewer.ini", "[QarnViewer]\nDisableSaveAsMPEG=1\n"));
    ASSERT_TRUE(qarn::test::WriteFile(folder / "PosViewer", "#!/bin/sh\n"));
    ScriptedMenus menus;
    NotedDialogs dialogs;
    NotedStarts starts;
    ViewerToolsSetup tools;
    tools.viewerIni = folder / "Viewer.ini";
    tools.outsideViewer = folder / "PosViewer";
    tools.starter = &starts;
    tools.dialogs = &dialogs;
    ToolsRig rig(DefaultSkin(&menus), tools);
    ASSERT_TRUE(rig.view.Skin().Loaded());
    rig.view.show();
    ASSERT_TRUE(RunUntil([&] { return rig.view.Ready(); }, 10000));
    CSkinLayout& layout = rig.view.Skin().Layout();
    menus.textOf = [&](const std::string& name) { return ItemText(layout, rig.view, name); };
    CxSkinButton2* toolsButton = rig.view.Skin().Button("Tools");
    ASSERT_TRUE(RunUntil([&] { return toolsButton->isEnabled(); }, 5000));
    const struct {
        const char* item;
        const char* opened;
    } rows[] = {
        {"Partial_Save", "save sheet of 2 pages"},
        {"Search_Event", "sensor events"},
        {"Option", "option sheet"},
        {"Image_Adjust", "image adjust"},
    };
    for (const auto& row : rows) {
        dialogs.opened.clear();
        menus.choices = {row.item};
        toolsButton->click();
        EXPECT_EQ(dialogs.opened, std::vector<std::string>{row.opened}) << row.item;
    }
    menus.choices = {"Pos", "Pos"};
    toolsButton->click();
    toolsButton->click();
    EXPECT_EQ(starts.started, std::vector<std::string>{"PosViewer with 0 arguments"});
    EXPECT_EQ(rig.closes, 0);
    menus.choices = {"Power"};
    toolsButton->click();
    EXPECT_TRUE(RunUntil([&] { return rig.closes == 1; }, 5000));
}

// The sensor-event list of the sample day: Locate stops the channels and
// hands the event's moment to the view.
TEST(ToolsEndToEnd, SensorEventListOfTheShownDayLocatesAnEvent)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    qarn::playback::test::WriteDayLog(drives.Host('C') / "QarnTech" / "log" / "20240105.LOG",
        {"2024/01/05-09:00:30\t004\t(000)\t[A:LOG_SENSOR_ON]", "2024/01/05-09:01:10\t004\t(003)\t[A:LOG_SENSOR_ON]"},
        qarn::playback::kDefaultLogFileKey);
    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    int rows = -1;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* list = dynamic_cast<qarn::playback::clsSensorEvent*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        rows = list->List().topLevelItemCount();
        caption = list->windowTitle();
        if (rows > 0) {
            list->List().setCurrentItem(list->List().topLevelItem(0));
            list->LocateButton().click();
        }
        EXPECT_TRUE(qarn::test::SaveScreenshot(*list, "sensor_event_list"));
        list->CloseButton().click();
    });
    rig.view.Controls().Button(kPause)->click();
    CTrackLookButton* searchEvent = rig.view.Controls().Button(kSearchEvent);
    ASSERT_TRUE(RunUntil([&] { return searchEvent->isEnabled(); }, 5000));
    searchEvent->click();
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(caption.contains("05/01/2024")) << caption.toStdString();
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(rig.view.Engine().Site(c).IsOpen()) << c;
    EXPECT_EQ(rig.view.Controls().DatePicker()->date(), QDate(2024, 1, 5));
}

TEST(ToolsEndToEnd, SkinPrintButtonPrintsOnePagePerChosenCameraToPdf)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    PdfPrinting printing;
    QDir().mkpath(QARN_SCREENSHOT_DIR);
    printing.file = QString(QARN_SCREENSHOT_DIR) + "/print_three_cameras.pdf";
    QFile::remove(printing.file);
    ViewerToolsSetup tools;
    tools.dialogs = &printing;
    ToolsRig rig(DefaultSkin(nullptr), tools);
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CxSkinButton2* print = rig.view.Skin().Button("Print");
    ASSERT_NE(print, nullptr);
    print->click();
    EXPECT_EQ(qarn::test::PdfPageCount(printing.file), 3);
}

// Without a place of the skin's the image-adjust dialog sits at the lower
// right of the form, each time it is opened again.
TEST(ToolsEndToEnd, FormImageAdjustSitsAtTheFormsLowerRightEachTime)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CTrackLookButton* imageAdjust = rig.view.Controls().Button(kImageAdjust);
    ASSERT_TRUE(RunUntil([&] { return imageAdjust->isEnabled(); }, 5000));
    for (int opened = 1; opened <= 2; ++opened) {
        imageAdjust->click();
        clsImageFilterDlg* adjust = ImageAdjustDialog(rig.view);
        ASSERT_NE(adjust, nullptr);
        ASSERT_TRUE(adjust->isVisible()) << opened;
        EXPECT_EQ(adjust->pos(), rig.view.mapToGlobal(QPoint(800 - adjust->width(), 600 - adjust->height())))
            << opened;
        adjust->close();
    }
}

// The form's option sheet: OK keeps the volume it set for the next start;
// Cancel gives back the volume there was.
TEST(ToolsEndToEnd, OptionSheetOkKeepsTheVolumeCancelRestoresIt)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ToolsRig rig({});
    rig.view.show();
    ASSERT_TRUE(RunUntil([&] { return rig.view.Ready(); }, 10000));
    PlayState& state = rig.view.Engine().State();
    const auto runSheet = [&](bool ok, bool photograph) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<qarn::shell::OptionSheetDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            seen = true;
            sheet->Tabs()->setCurrentWidget(sheet->VolumeSlider()->parentWidget());
            sheet->VolumeSlider()->triggerAction(QAbstractSlider::SliderPageStepSub);
            if (photograph) {
                EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "option_sheet_volume"));
            }
            (ok ? sheet->OkButton() : sheet->CancelButton())->click();
        });
        rig.view.Controls().Button(kOption)->click();
        EXPECT_TRUE(seen);
    };
    const auto stored = [](const char* name) {
        std::string text;
        CRegistry(qarn::platform::Hive::CurrentUser).ReadString("Software\\QarnTech\\Qarn\\Filter", name, &text);
        return text;
    };

    ASSERT_EQ(state.nVolume.load(), 10000);
    runSheet(true, true);
    EXPECT_EQ(state.nVolume.load(), 9000);
    EXPECT_EQ(stored("ChangeVolume"), "9000");
    EXPECT_EQ(stored("CheckChangeVolume"), "1");

    runSheet(false, false);
    EXPECT_EQ(state.nVolume.load(), 9000);
    EXPECT_EQ(stored("ChangeVolume"), "9000");
}

// Power cleans the files of the temporary folders (not their sub-folders,
// not what their links point at), stops the channels and closes once; a
// second Power and the window's close only clean again.
TEST(ToolsEndToEnd, PowerCleansTemporaryFoldersStopsAndClosesOnce)
{
    TestDrives drives({{'C', 3}, {'D', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    const fs::path vtemp = drives.Host('D') / "VTemp";
    const fs::path tempDir = drives.Host('C') / "TempDir";
    const fs::path outside = qarn::test::MakeTempFolder("outside") / "kept.txt";
    fs::create_directories(vtemp / "sub");
    fs::create_directories(tempDir);
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "clip.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "sub" / "inner.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(tempDir / "part.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(outside, "x"));
    fs::create_symlink(outside, vtemp / "link.tmp");

    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CTrackLookButton* power = rig.view.Controls().Button(kPower);
    ASSERT_TRUE(RunUntil([&] { return power->isEnabled(); }, 5000));
    power->click();
    EXPECT_FALSE(fs::exists(vtemp / "clip.tmp"));
    EXPECT_TRUE(fs::exists(vtemp / "sub" / "inner.tmp"));
    EXPECT_TRUE(fs::is_symlink(vtemp / "link.tmp"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(tempDir));
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(rig.view.Engine().Site(c).IsOpen()) << c;
    EXPECT_TRUE(RunUntil([&] { return rig.closes == 1; }, 5000));

    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "again.tmp", "x"));
    power->click();
    EXPECT_FALSE(fs::exists(vtemp / "again.tmp"));
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "closing.tmp", "x"));
    rig.view.StopAllChannels();
    EXPECT_FALSE(fs::exists(vtemp / "closing.tmp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.closes, 1);
}

} // namespace
} // namespace qarn::viewqt
