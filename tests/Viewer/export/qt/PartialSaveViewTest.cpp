// QarnViewer's Partial_Save end to end, offscreen: the default skin's Tools
// menu opens the sheet "Copy Video to CD"; its still-image page saves five
// JPEGs of camera 1 with their band on the removable E: while the count
// window counts to "5 / 5", then the same onto the disc in the burner F:
// (a pseudo-drive writing an image file, read back here); its clip page
// saves minutes 0 to 1 of camera 2 as a stream FFmpeg decodes; Cancel
// closes the sheet.

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Viewer/export/qt/ProgressCountDialog.h"
#include "Viewer/export/qt/SaveImagePage.h"
#include "Viewer/export/qt/SaveMotionPage.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "tools_e2e/ToolsRig.h"

#include "IsoImageReader.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

namespace qarn::viewqt::test {
namespace {

using qarn::exportqt::clsSaveImage;
using qarn::exportqt::clsSaveMotion;
using qarn::exportqt::clsSaveSheet;

template <typename Page>
Page* PageOf(clsSaveSheet& sheet)
{
    for (int i = 0; i < sheet.Tabs().count(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet.Tabs().widget(i))) {
            sheet.Tabs().setCurrentIndex(i);
            return page;
        }
    return nullptr;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PartialSaveView, StillsAndAClipFromTheToolsMenu)
{
    TestDrives drives({{'C', 3}, {'E', 2}, {'F', 5}}, "C:\\QarnTech\\Bin");
    const fs::path disc = qarn::test::MakeTempFolder("disc") / "disc.iso";
    drives.BurnInto('F', disc);
    qsfgen::GeneratorOptions options;
    options.drive = drives.Host('C');
    options.cameras = 4;
    options.hours = 1;
    options.minutesPerFile = 2;
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qsfgen::PlanSample(options)));
    qarn::platform::SetProgramFolder(qarn::test::BinFolder()); // where libImageSave.so is registered
    ScriptedMenus menus;
    ToolsRig rig(DefaultSkin(&menus));
    ASSERT_TRUE(rig.view.Skin().Loaded());
    CSkinLayout& layout = rig.view.Skin().Layout();
    menus.textOf = [&](const std::string& name) { return ItemText(layout, rig.view, name); };
    ASSERT_NE(menus.textOf("Partial_Save"), "");
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    rig.view.Skin().Button("Pause")->click();
    // Pictures decoded before the pause may still reach the tiles: both exports must
    // start from one resting moment, so wait until the shown times stop moving.
    const auto shownTimes = [&] {
        std::vector<SlotTime> times;
        for (int c = 0; c < 4; ++c)
            times.push_back(rig.view.Engine().Site(c).GetShownTime());
        return times;
    };
    std::vector<SlotTime> resting = shownTimes();
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (std::vector<SlotTime> now = shownTimes(); now != resting) {
                resting = now;
                still.restart();
            }
            return still.elapsed() >= 600;
        },
        10000));
    CxSkinButton2* toolsButton = rig.view.Skin().Button("Tools");
    ASSERT_TRUE(RunUntil([&] { return toolsButton->isEnabled(); }, 5000));

    QString caption, countText, discCountText;
    std::vector<std::string> discBoxes;
    std::vector<std::string> tabs;
    bool sheetSeen = false;
    // The sheet runs modally inside the click: drive it from a timer once it shows.
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<clsSaveSheet*>(QApplication::activeModalWidget());
        if (!sheet || sheetSeen)
            return;
        driver.stop();
        sheetSeen = true;
        caption = sheet->windowTitle();
        for (int i = 0; i < sheet->Tabs().count(); ++i)
            tabs.push_back(sheet->Tabs().tabText(i).toStdString());

        clsSaveImage* still = PageOf<clsSaveImage>(*sheet);
        ASSERT_NE(still, nullptr);
        still->SetDestination("E:\\");
        still->Count().setValue(5);
        still->StartButton().click();
        EXPECT_FALSE(sheet->CancelButton().isEnabled());
        EXPECT_TRUE(RunUntil([&] { return !still->Exporting(); }, 120000));
        if (still->CountWindow()) {
            countText = still->CountWindow()->Text();
            EXPECT_TRUE(qarn::test::SaveScreenshot(*still->CountWindow(), "export_count_window"));
        }
        EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "export_still_page"));
        EXPECT_TRUE(RunUntil([&] { return sheet->CancelButton().isEnabled(); }, 10000));

        // The same onto the disc in F:.
        EXPECT_TRUE(rig.prompter.boxes.empty());
        still->SetDestination("F:\\");
        still->StartButton().click();
        EXPECT_TRUE(RunUntil([&] { return !still->Exporting(); }, 120000));
        if (still->CountWindow())
            discCountText = still->CountWindow()->Text();
        EXPECT_TRUE(RunUntil([&] { return sheet->CancelButton().isEnabled(); }, 10000));
        discBoxes = rig.prompter.boxes;
        rig.prompter.boxes.clear();

        clsSaveMotion* clip = PageOf<clsSaveMotion>(*sheet);
        ASSERT_NE(clip, nullptr);
        clip->SetDestination("E:\\");
        clip->Cameras().setCurrentIndex(1);
        clip->StartMinute().setText("0");
        clip->EndMinute().setText("1");
        clip->StartButton().click();
        EXPECT_TRUE(RunUntil([&] { return !clip->Exporting(); }, 120000));
        EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "export_clip_page"));
        EXPECT_TRUE(RunUntil([&] { return sheet->CancelButton().isEnabled(); }, 10000));
        sheet->CancelButton().click();
    });
    driver.start();
    menus.choices = {"Partial_Save"};
    toolsButton->click();
    qarn::platform::SetProgramFolder({});

    ASSERT_TRUE(sheetSeen);
    EXPECT_EQ(caption, "Copy Video to CD");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Copy Video", "Copy Still Image", "Copy Video(MPEG Format)"}));
    EXPECT_EQ(countText, "5 / 5");
    const std::vector<fs::path> saved = FilesIn(drives.Host('E') / "QarnTech" / "5-1-2024");
    std::vector<fs::path> stills, clips;
    for (const fs::path& f : saved)
        (f.extension() == ".jpg" ? stills : clips).push_back(f);
    ASSERT_EQ(stills.size(), 5u);
    EXPECT_TRUE(stills[0].filename().string().ends_with("-01.jpg")) << stills[0];
    const QImage picture(QString::fromStdString(stills[0].string()));
    EXPECT_EQ(picture.size(), QSize(352, 382)) << "the picture over its band";
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0].filename().string().ends_with("-02.MPG")) << clips[0];
    EXPECT_GT(fs::file_size(clips[0]), 1000u);
    EXPECT_TRUE(rig.prompter.boxes.empty());

    // The disc: the same five stills, read back from its image.
    EXPECT_EQ(discCountText, "5 / 5");
    EXPECT_EQ(discBoxes, std::vector<std::string>{"Copying completed."});
    qarn::test::IsoReader image(disc);
    ASSERT_TRUE(image.ok);
    for (const fs::path& still : stills) {
        const std::optional<std::string> bytes = image.Read("/QarnTech/5-1-2024/" + still.filename().string());
        ASSERT_TRUE(bytes) << still.filename();
        QImage fromDisc;
        ASSERT_TRUE(fromDisc.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()), "JPG"));
        EXPECT_EQ(fromDisc.size(), QSize(352, 382)) << still.filename();
    }
}

} // namespace
} // namespace qarn::viewqt::test
