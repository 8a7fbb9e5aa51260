// QarnViewer's Partial_Save on the "Copy Video" page, offscreen on the view:
// the sheet opens on the page with the cameras the view shows ticked;
// cameras 1, 2 and 3 from 09:05 to 10:05 are added and the page fills
// "Required" (a please-wait window while it gathers); Start Backup to the removable E:
// copies the recordings of the span whole, the cuts at its edges named by
// their new start, the rebuilt hour files and the day log below
// E:\QarnTech; camera 3's cuts ask for the password once; the same onto
// the disc in the burner F: (a pseudo-drive writing an image file, read back
// here); a disc that already holds files is refused; nothing stays staged.

#include "Viewer/export/qt/OwnFormatPage.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "Viewer/skin/dialogs/Processing.h"
#include "Viewer/playback/archive/HourIndex.h"
#include "tools_e2e/ToolsRig.h"

#include "IsoImageReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QTimeEdit>

namespace qarn::viewqt::test {
namespace {

using qarn::exportqt::clsSaveSheet;
using qarn::exportqt::CNorvatFileFormat;

void Choose(QComboBox& box, const QString& text)
{
    const int index = box.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box.setCurrentIndex(index);
    emit box.activated(index);
}

TEST(OwnCopyView, CopyVideoPageFromTheToolsMenu)
{
    TestDrives drives({{'C', 3}, {'E', 2}, {'F', 5}}, "C:\\QarnTech\\Bin");
    qsfgen::GeneratorOptions options;
    options.drive = drives.Host('C');
    options.cameras = 4;
    options.hours = 2;
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qsfgen::PlanSample(options)));
    const fs::path disc = qarn::test::MakeTempFolder("owncopy-disc") / "disc.iso";
    drives.BurnInto('F', disc);
    ScriptedMenus menus;
    ToolsRig rig(DefaultSkin(&menus));
    ASSERT_TRUE(rig.view.Skin().Loaded());
    CSkinLayout& layout = rig.view.Skin().Layout();
    menus.textOf = [&](const std::string& name) { return ItemText(layout, rig.view, name); };
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    rig.view.Skin().Button("Pause")->click();
    CxSkinButton2* toolsButton = rig.view.Skin().Button("Tools");
    ASSERT_TRUE(RunUntil([&] { return toolsButton->isEnabled(); }, 5000));
    // The view asked for camera 3's password while playing; the copy asks anew.
    const int askedBefore = [&] {
        std::lock_guard lock(rig.prompter.mutex);
        return rig.prompter.asked;
    }();

    QString firstTab, required;
    std::vector<std::string> lines;
    std::vector<bool> shownTicked;
    bool processingOnAdd = false, processingAfterAdd = true, processingOnStart = false, processingAfterCopy = true;
    bool sheetSeen = false;
    std::vector<std::string> boxesBeforeCopy, boxesAfterCopy, boxesAfterBurn, boxesAfterDisc;
    bool formatEnabledOnDisc = false, formatEnabledOnE = true;
    QString discAvailable;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<clsSaveSheet*>(QApplication::activeModalWidget());
        if (!sheet || sheetSeen)
            return;
        driver.stop();
        sheetSeen = true;
        firstTab = sheet->Tabs().tabText(sheet->Tabs().currentIndex());
        auto* page = dynamic_cast<CNorvatFileFormat*>(sheet->Tabs().currentWidget());
        ASSERT_NE(page, nullptr);
        // The four cameras the view shows are ticked as the page opens.
        for (int camera = 0; camera < 5; ++camera)
            shownTicked.push_back(page->Camera(camera).isChecked());
        page->Camera(3).setChecked(false);
        page->StartDate().setDate(QDate(2024, 1, 5));
        page->StartTime().setTime(QTime(9, 5));
        page->EndDate().setDate(QDate(2024, 1, 5));
        page->EndTime().setTime(QTime(10, 5));
        page->AddButton().click();
        // The estimate gathers under the please-wait window.
        processingOnAdd = page->Processing() && page->Processing()->isVisible();
        if (page->Processing()) {
            EXPECT_TRUE(qarn::test::SaveScreenshot(*page->Processing(), "copy-video-please-wait"));
        }
        EXPECT_TRUE(RunUntil([&] { return !page->Busy(); }, 60000));
        processingAfterAdd = page->Processing() != nullptr;
        required = page->RequiredText();
        for (int i = 0; i < page->Periods().count(); ++i)
            lines.push_back(page->Periods().item(i)->text().toStdString());
        EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "copy-video-added"));

        Choose(page->Locations(), "E:\\");
        EXPECT_NE(page->AvailableText(), "0");
        formatEnabledOnE = page->FormatButton().isEnabled();
        {
            std::lock_guard lock(rig.prompter.mutex);
            boxesBeforeCopy = rig.prompter.boxes;
        }
        page->StartButton().click();
        processingOnStart = page->Processing() && page->Processing()->isVisible();
        EXPECT_FALSE(sheet->CancelButton().isEnabled());
        // While the copy runs Start Backup is refused: disabled, and a click
        // that still reaches the page starts nothing.
        EXPECT_FALSE(page->StartButton().isEnabled());
        emit page->StartButton().clicked();
        EXPECT_TRUE(RunUntil([&] { return !page->Busy(); }, 120000));
        processingAfterCopy = page->Processing() != nullptr;
        EXPECT_TRUE(sheet->CancelButton().isEnabled());
        EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "copy-video-copied"));
        {
            std::lock_guard lock(rig.prompter.mutex);
            boxesAfterCopy = rig.prompter.boxes;
        }

        // The same periods onto the empty disc in the burner F:; E: now
        // holds a copy and is not gathered again.
        Choose(page->Locations(), "F:\\");
        discAvailable = page->AvailableText();
        formatEnabledOnDisc = page->FormatButton().isEnabled();
        page->StartButton().click();
        EXPECT_FALSE(sheet->CancelButton().isEnabled());
        EXPECT_TRUE(RunUntil([&] { return !page->Busy(); }, 120000));
        EXPECT_TRUE(sheet->CancelButton().isEnabled());
        EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "copy-video-burned"));
        {
            std::lock_guard lock(rig.prompter.mutex);
            boxesAfterBurn = rig.prompter.boxes;
        }

        // A disc that holds files already is refused.
        qarn::playback::test::WriteBytes(drives.Host('F') / "old.txt", "written");
        page->StartButton().click();
        {
            std::lock_guard lock(rig.prompter.mutex);
            boxesAfterDisc = rig.prompter.boxes;
        }
        sheet->CancelButton().click();
    });
    driver.start();
    menus.choices = {"Partial_Save"};
    toolsButton->click();

    ASSERT_TRUE(sheetSeen);
    EXPECT_EQ(firstTab, "Copy Video");
    EXPECT_EQ(shownTicked, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(processingOnAdd) << "please wait while the estimate gathers";
    EXPECT_FALSE(processingAfterAdd);
    EXPECT_TRUE(processingOnStart) << "please wait while the run gathers";
    EXPECT_FALSE(processingAfterCopy);
    EXPECT_EQ(lines, (std::vector<std::string>{"Camera 1: 01/05/2024 09:05 - 01/05/2024 10:05",
                                                "Camera 2: 01/05/2024 09:05 - 01/05/2024 10:05",
                                                "Camera 3: 01/05/2024 09:05 - 01/05/2024 10:05"}));
    EXPECT_NE(required, "0");
    EXPECT_GT(required.toDouble(), 1.0);
    boxesBeforeCopy.push_back("Copying completed.");
    EXPECT_EQ(boxesAfterCopy, boxesBeforeCopy) << "one copy, one completion";
    EXPECT_FALSE(formatEnabledOnE);
    EXPECT_TRUE(formatEnabledOnDisc) << "a disc burner chosen";
    EXPECT_NE(discAvailable, "0") << "the burner answers the disc's room";
    boxesBeforeCopy.push_back("Copying completed.");
    EXPECT_EQ(boxesAfterBurn, boxesBeforeCopy) << "the burn completes once";
    ASSERT_GT(boxesAfterDisc.size(), boxesAfterCopy.size());
    EXPECT_EQ(boxesAfterDisc.back(), "Can't Backup written CD. Please Insert new CD media.");
    {
        std::lock_guard lock(rig.prompter.mutex);
        EXPECT_EQ(rig.prompter.asked - askedBefore, 1) << "camera 3's cuts ask once for both copies";
    }

    const fs::path source = drives.Host('C') / "QarnTech" / "Qarn" / "20240105";
    const fs::path copy = drives.Host('E') / "QarnTech" / "Qarn" / "20240105";
    int whole = 0, cuts = 0;
    for (const auto& entry : fs::directory_iterator(copy)) {
        const fs::path name = entry.path().filename();
        if (name.string().starts_with("093")) {
            EXPECT_EQ(qarn::test::ReadFile(entry.path()), qarn::test::ReadFile(source / name)) << name;
            ++whole;
        } else {
            // A cut: named by its new start (its first key frame) at the
            // span's start or the recording's own start before its end.
            const std::string n = name.string();
            EXPECT_EQ(n.size(), 12u) << n;
            EXPECT_TRUE(n.starts_with("090") || n.starts_with("100")) << n;
            ++cuts;
        }
    }
    EXPECT_GE(whole, 6) << "three cameras' recordings of 09:30 with their index files";
    EXPECT_GE(cuts, 6) << "a cut at the start of each camera with its index file";
    for (const char* hourFile : {"2024010500.RSF", "2024010501.RSF", "2024010502.RSF"}) {
        const auto records = qarn::playback::ParseHourIndex(
            qarn::test::ReadFile(drives.Host('E') / "QarnTech" / "Log" / hourFile));
        ASSERT_FALSE(records.empty()) << hourFile;
        EXPECT_TRUE(records.front().flagsA & qarn::playback::kIndexFileStart) << hourFile;
        EXPECT_EQ(records.back().flagsA, qarn::playback::kIndexFileEnd) << hourFile;
        EXPECT_EQ(records.back().time, 100500) << hourFile;
    }
    EXPECT_TRUE(fs::exists(drives.Host('E') / "QarnTech" / "Log" / "20240105.LOG"));

    // The disc holds what E: got, read back from its image.
    qarn::test::IsoReader image(disc);
    ASSERT_TRUE(image.ok);
    int onDisc = 0;
    for (const auto& entry : fs::recursive_directory_iterator(drives.Host('E') / "QarnTech")) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), drives.Host('E')).generic_string();
        const std::optional<std::string> bytes = image.Read("/" + relative);
        ASSERT_TRUE(bytes.has_value()) << relative;
        EXPECT_EQ(*bytes, qarn::test::ReadFile(entry.path())) << relative;
        ++onDisc;
    }
    EXPECT_GE(onDisc, 16);
    EXPECT_FALSE(fs::exists(drives.Host('C') / "Temp")) << "the staging root is cleaned";
}

} // namespace
} // namespace qarn::viewqt::test
