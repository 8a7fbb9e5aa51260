// The view's Tools in the default skin, end to end on a generated sample
// archive: the Tools menu's items as usable as their buttons, playing and
// paused, the motion search started from it with the day and channel, the
// image-adjust dialog at the skin's place for it, each item run by its name,
// and the Print button printing the chosen cameras to a PDF file.

#include "ToolsRig.h"
#include "printing/PdfPages.h"

namespace qarn::viewqt::test {
namespace {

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

    // Playing: each item is exactly as usable as the button of its name
    // (the image adjustment works while playing, the options wait for a
    // pause, as their buttons do).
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
        {"Image_Adjust", true, true},
        {"Search_Event", false, true},
        {"Trovix", false, true},
        {"Option", false, true},
        {"Power", true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(menus.shown[0].at(text(row.name)), row.playing) << row.name;
        EXPECT_EQ(rig.view.Skin().Button(row.name)->isEnabled(), row.playing) << row.name;
    }

    // Paused, the same menu.
    rig.view.Skin().Button("Pause")->click();
    ASSERT_EQ(rig.view.Engine().State().playMode.load(), kPlayPause);
    menus.photograph = [&](QMenu& menu) { PhotographMenuOverView(rig.view, menu, "tools_menu_paused"); };
    toolsButton->click();
    ASSERT_EQ(menus.shown.size(), 2u);
    for (const Row& row : rows) {
        EXPECT_EQ(menus.shown[1].at(text(row.name)), row.paused) << row.name;
        EXPECT_EQ(rig.view.Skin().Button(row.name)->isEnabled(), row.paused) << row.name;
    }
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
    // Printing is for a paused picture: the button goes off while playing
    // (the view sets the buttons' states on its own tick, after the pictures
    // have come).
    EXPECT_TRUE(RunUntil([&] { return !print->isEnabled(); }, 15000));
    rig.view.Skin().Button("Pause")->click();
    ASSERT_TRUE(print->isEnabled());
    print->click();
    EXPECT_EQ(qarn::test::PdfPageCount(printing.file), 3);
}

} // namespace
} // namespace qarn::viewqt::test
