// QarnViewer's backup end to end, headless: the view on a generated sample
// day with the recorder probe's lock file present, CD_Backup from the view's
// own button, cameras 1 to 4 and hour 09, a copy to the removable E: and a
// burn to the pseudo-drive F:, each file read back byte for byte.

#include "ToolsRig.h"

#include "IsoImageReader.h"
#include "Platform/KeyStore.h"
#include "Viewer/export/qt/BackupDlg.h"

#include <QLineEdit>
#include <QListWidget>

namespace qarn::viewqt::test {
namespace {

// The number under which the view's controls hand out the button that opens the backup dialog.
constexpr int kCdBackup = 1101;

// The view creates the dialog itself, so the test has to look for it among the top-level widgets.
// Hidden ones are included, so finding it does not prove that it is shown; null means there is
// none.
qarn::exporting::clsBackupDlg* BackupDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<qarn::exporting::clsBackupDlg*>(widget))
            return dialog;
    return nullptr;
}

// Leaves the day as the dialog opened it. The cameras are selected before the hour list is read,
// and hours other than 09:00 are deselected, so it can be repeated for the next destination.
void ChooseDayHourAndDestination(qarn::exporting::clsBackupDlg& dialog, const char* destination)
{
    auto* cameras = dialog.findChild<QListWidget*>("1079");
    for (int i = 0; i < cameras->count(); ++i)
        cameras->item(i)->setSelected(true);
    auto* hours = dialog.findChild<QListWidget*>("1075");
    for (int i = 0; i < hours->count(); ++i)
        hours->item(i)->setSelected(hours->item(i)->text().startsWith("09:00   "));
    dialog.findChild<QLineEdit*>("1109")->setText(destination);
}

// Turns a drive-letter path into the host's path. An unknown drive gives an empty path, on which
// last_write_time() throws.
fs::path Host(const std::string& windowsPath)
{
    return qarn::platform::Volumes::Instance().ResolvePath(windowsPath).value_or(fs::path());
}

// Starts a save with the current choices and waits up to 60 seconds for both the dialog and its
// worker to finish. False means that the time ran out; whether the copy succeeded shows in the
// message boxes.
bool Save(qarn::exporting::clsBackupDlg& dialog)
{
    dialog.findChild<QPushButton*>("1085")->click();
    return RunUntil([&] { return dialog.Idle() && !dialog.WorkerBusy(); }, 60000);
}

TEST(BackupEndToEnd, CdBackupCopiesToAUsbFolderAndBurnsTheSameDayToADisc)
{
    TestDrives drives({{'C', 3}, {'E', 2}, {'F', 5}}, "C:\\QarnTech\\Bin");
    const fs::path disc = qarn::test::MakeTempFolder("disc") / "disc.iso";
    // Describes the drives again so that F: also has the image file behind it; Reload() then takes
    // over the new table.
    setenv("QARN_DRIVES",
        ("C=" + drives.Host('C').string() + ";E=" + drives.Host('E').string() + ",2;F=" + drives.Host('F').string() +
            ",5,stdio:" + disc.string())
            .c_str(),
        1);
    qarn::platform::Volumes::Instance().Reload();
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    const fs::path lock = qarn::test::MakeTempFolder("recorder") / "recorder.lock";
    ASSERT_TRUE(qarn::test::WriteFile(lock, ""));
    qarn::platform::KeyStore user(qarn::platform::Hive::CurrentUser);
    // The lock file and the setting that names it exist before the rig builds the view.
    ASSERT_TRUE(user.SetString(qarn::playback::kViewerSettingsKey, qarn::playback::kRecorderProbeName, lock.string()));

    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    rig.view.Controls().Button(kPause)->click();
    CTrackLookButton* backup = rig.view.Controls().Button(kCdBackup);
    ASSERT_TRUE(RunUntil([&] { return backup->isEnabled(); }, 5000)) << "the recorder runs: CD_Backup is offered";
    backup->click();
    qarn::exporting::clsBackupDlg* dialog = BackupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(rig.view.isEnabled()) << "the view waits for the dialog";
    // The engine's flag has to follow the dialog: 1 while it is open, 0 again after closing.
    EXPECT_EQ(rig.view.Engine().State().bBackupOpen.load(), 1);
    EXPECT_EQ(dialog->findChild<QListWidget*>("1079")->count(), 4);

    // To the USB folder E:\.
    ChooseDayHourAndDestination(*dialog, "E:\\");
    ASSERT_TRUE(Save(*dialog));
    const std::vector<std::string> boxes = rig.prompter.boxes;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Copying completed.");
    ChooseDayHourAndDestination(*dialog, "E:\\");
    // The list still names files that are already on E:, which is what allows the finished copies
    // to be compared with their sources.
    qarn::exporting::CopyList copies = dialog->Copies();
    ASSERT_FALSE(copies.sources.empty());
    std::map<std::string, int> kinds;
    for (size_t i = 0; i < copies.sources.size(); ++i) {
        const fs::path source = Host(copies.sources[i]);
        const fs::path copy = Host(copies.destinations[i]);
        EXPECT_EQ(qarn::test::ReadFile(copy), qarn::test::ReadFile(source)) << copies.destinations[i];
        // The copy has to keep the source's modification time as well as its bytes.
        EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(source)) << copies.destinations[i];
        // Counts by the last three letters in lower case, so "Log" and "log" fall together. The
        // checks below then make sure that recordings, index files and both kinds of log were
        // compared.
        ++kinds[QString::fromStdString(copies.sources[i]).right(3).toLower().toStdString()];
    }
    EXPECT_GT(kinds["qsf"], 0);
    EXPECT_GT(kinds["inx"], 0);
    EXPECT_GT(kinds["rsf"], 0);
    EXPECT_GT(kinds["log"], 0);
    EXPECT_TRUE(copies.destinations.front().rfind("E:\\qarntech\\", 0) == 0) << copies.destinations.front();
    EXPECT_TRUE(qarn::test::SaveScreenshot(*dialog, "backup_view_dialog"));

    // Save again: nothing left to copy.
    dialog->findChild<QPushButton*>("1085")->click();
    EXPECT_EQ(rig.prompter.boxes.back(), "Selected files are already copied.");

    // To the disc in F:.
    ChooseDayHourAndDestination(*dialog, "F:\\");
    ASSERT_TRUE(Save(*dialog));
    EXPECT_EQ(rig.prompter.boxes.back(), "Copying completed.");
    ChooseDayHourAndDestination(*dialog, "F:\\");
    copies = dialog->Copies();
    // Opened after the save has finished, when the image is complete.
    qarn::test::IsoReader image(disc);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.VolumeId(), "Backup");
    for (size_t i = 0; i < copies.sources.size(); ++i) {
        // Drops the drive and turns the slashes: "F:\qarntech\log\a.log" becomes
        // "/qarntech/log/a.log", the form in which the image is read.
        std::string inImage = copies.destinations[i].substr(2);
        std::replace(inImage.begin(), inImage.end(), '\\', '/');
        EXPECT_EQ(image.Read(inImage), qarn::test::ReadFile(Host(copies.sources[i]))) << inImage;
    }

    // Close: the view's controls come back.
    dialog->findChild<QPushButton*>("2")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(rig.view.isEnabled());
    EXPECT_EQ(rig.view.Engine().State().bBackupOpen.load(), 0);
    EXPECT_TRUE(backup->isEnabled());
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "backup_view_after_close"));
}

} // namespace
} // namespace qarn::viewqt::test
