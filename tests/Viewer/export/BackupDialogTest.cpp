// The backup dialog offscreen over the real burner library on a "stdio:"
// pseudo-drive (and a scripted one that fails to bind), with a scripted
// prompter and timers ticked by hand.

#include "Viewer/export/qt/BackupDlg.h"

#include "Platform/Modules.h"
#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/qt/BackupProgress.h"
#include "Viewer/skin/calendar/MonthCalCtrlEx.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Screenshot(QWidget& widget, const char* name)
{
    const fs::path folder = test::BinFolder().parent_path() / "screenshots" / "backup";
    fs::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / name).string()));
}

class BackupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test::MakeTempFolder("backupdlg");
        for (const char* d : {"C", "E", "F"})
            fs::create_directories(root / d);
        const fs::path day = root / "C/QarnTech/Qarn/20240105";
        for (const char* name : {"09000000.qsf", "09000001.qsf", "10000000.qsf"})
            test::WriteFile(day / name, std::string(5000, 'r'));
        test::WriteFile(day / "09000000.inx", "index");
        test::WriteFile(root / "C/QarnTech/Log/2024010500.RSF", "camera log");
        test::WriteFile(root / "C/QarnTech/Log/20240105.Log", "day log");
        image = root / "disc.iso";
        setenv("QARN_DRIVES",
               ("C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2;F=" + (root / "F").string() +
                ",5,stdio:" + image.string())
                   .c_str(),
               1);
        platform::Volumes::Instance().Reload();
        platform::AddInstallFolder(test::BinFolder());
        set.m_usbLetters = {"E"};
    }

    std::unique_ptr<clsBackupDlg> MakeDialog(bool formatEnabled, bool bind = true)
    {
        if (bind)
            dll.Load(platform::Module::Load("NorvatBurnDll.dll"), prompter);
        else
            dll.LoadTable({});
        BackupDialogContext context{dll, backupFiles, set, prompter, timers, 16, "QarnTech\\Qarn", formatEnabled, false,
                                    [this] { ++closed; }, [] { return QDateTime(QDate(2024, 1, 6), QTime(12, 0)); }};
        return std::make_unique<clsBackupDlg>(context);
    }

    void ChooseAll(QListWidget& list)
    {
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setSelected(true);
    }

    // Cameras and the 09 hour chosen, the destination typed.
    void Choose(clsBackupDlg& dialog, const char* destination)
    {
        auto* cameras = dialog.findChild<QListWidget*>("1079");
        auto* hours = dialog.findChild<QListWidget*>("1075");
        ChooseAll(*cameras);
        for (int i = 0; i < hours->count(); ++i)
            hours->item(i)->setSelected(hours->item(i)->text().startsWith("09"));
        dialog.findChild<QLineEdit*>("1109")->setText(destination);
        dialog.UpdateTargetSpace();
        dialog.OnHourSelChange();
    }

    void RunToEnd(clsBackupDlg& dialog)
    {
        ASSERT_TRUE(WaitFor([&] {
            timers.Tick();
            return dialog.Idle();
        }));
    }

    fs::path root;
    fs::path image;
    test::ScriptedPrompter prompter;
    ManualTimerHost timers;
    CBurnEngineDll dll;
    std::vector<std::string> backupFiles;
    BackupFileSet set;
    int closed = 0;
};

TEST_F(BackupDialogTest, CopiesToAFolderOnceAndRefusesWhatDoesNotFit)
{
    auto dialog = MakeDialog(false);
    dialog->Open(QDate(2024, 1, 5));
    EXPECT_EQ(backupFiles, (std::vector<std::string>{"F:\\", "E:\\"})) << "the burner, then the USB drives";
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1109")->text(), "F:\\");
    EXPECT_EQ(dialog->findChild<QListWidget*>("1079")->count(), 2);
    Choose(*dialog, "E:\\");
    EXPECT_EQ(dialog->findChild<QListWidget*>("1075")->count(), 2);
    ASSERT_EQ(dialog->Copies().sources.size(), 5u);
    Screenshot(*dialog, "backup-dialog.png");

    dialog->findChild<QPushButton*>("1085")->click();
    ASSERT_NO_FATAL_FAILURE(RunToEnd(*dialog));
    EXPECT_EQ(prompter.MessageTexts().back(), "Copying completed.");
    for (const char* file : {"qarntech/qarn/20240105/09000000.qsf", "qarntech/qarn/20240105/09000000.inx",
                             "qarntech/qarn/20240105/09000001.qsf", "qarntech/log/2024010500.rsf",
                             "qarntech/log/20240105.log"})
        EXPECT_TRUE(fs::exists(root / "E" / file)) << file;
    EXPECT_FALSE(fs::exists(root / "E/qarntech/qarn/20240105/10000000.qsf"));
    EXPECT_EQ(test::ReadFile(root / "E/qarntech/log/20240105.log"), "day log");

    Choose(*dialog, "E:\\");
    dialog->findChild<QPushButton*>("1085")->click();
    EXPECT_EQ(prompter.MessageTexts().back(), "Selected files are already copied.");
    EXPECT_TRUE(dialog->Idle()) << "no worker started";

    // A disc whose free space is smaller than the selection: the image
    // file sits on a full file system (a pseudo-drive on /dev/full would be
    // refused), so use a written folder: any entry at the disc root refuses
    // before any size check.
    test::WriteFile(root / "F/old.txt", "written");
    Choose(*dialog, "F:\\");
    dialog->findChild<QPushButton*>("1085")->click();
    EXPECT_EQ(prompter.MessageTexts().back(), "Can't Backup written CD. Please Insert new CD media.");
    fs::remove(root / "F/old.txt");

    dialog->OnCancel();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(BackupDialogTest, NotEnoughSpaceAndFormatButtons)
{
    auto dialog = MakeDialog(true, false);
    dialog->Open(QDate(2024, 1, 5));
    EXPECT_EQ(prompter.MessageTexts().front(), "Initializing NorVatBurn.dll functions failed");
    // Without a bound library a disc shows 0 KB and cannot be formatted.
    Choose(*dialog, "F:\\");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1091")->text().trimmed(), "0");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("1087")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("1086")->isEnabled());
    dialog->findChild<QPushButton*>("1085")->click();
    EXPECT_EQ(prompter.MessageTexts().back(), "There is not enough free space.");
    EXPECT_TRUE(dialog->Idle());
    dialog->OnCancel();

    // Bound: "Format DVD RW/CD RW" only for a disc destination and only with
    // the start parameter "1"; "Format DVD-RAM" never.
    for (bool formatEnabled : {false, true}) {
        auto bound = MakeDialog(formatEnabled);
        bound->Open(QDate(2024, 1, 5));
        Choose(*bound, "F:\\");
        EXPECT_EQ(bound->findChild<QPushButton*>("1087")->isEnabled(), formatEnabled);
        EXPECT_FALSE(bound->findChild<QPushButton*>("1086")->isEnabled());
        Choose(*bound, "E:\\");
        EXPECT_FALSE(bound->findChild<QPushButton*>("1087")->isEnabled());
        if (formatEnabled) {
            Choose(*bound, "F:\\");
            test::WriteFile(image, "old image");
            bound->OnFormat();
            EXPECT_FALSE(bound->findChild<QPushButton*>("2")->isEnabled()) << "everything waits for the format";
            ASSERT_TRUE(WaitFor([&] {
                timers.Tick();
                return bound->Idle();
            }));
            EXPECT_EQ(fs::file_size(image), 0u);
            EXPECT_EQ(prompter.MessageTexts().back(), "Format Completed");
        }
        bound->OnCancel();
    }
}

TEST_F(BackupDialogTest, CalendarHotZoneAndSecondOpening)
{
    auto dialog = MakeDialog(false);
    dialog->Open(QDate(2024, 1, 5));
    dialog->resize(420, 420);
    auto* date = dialog->findChild<QDateEdit*>("1076");
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 10, date->height() / 2));
    EXPECT_TRUE(dialog->Calendar()->isVisible());
    Screenshot(*dialog, "backup-calendar.png");
    Screenshot(*dialog->Calendar(), "backup-calendar-popup.png");
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 10, date->height() / 2));
    EXPECT_FALSE(dialog->Calendar()->isVisible());
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 40, date->height() / 2));
    EXPECT_FALSE(dialog->Calendar()->isVisible());

    // A second CD_Backup re-reads the view's day and the lists.
    Choose(*dialog, "E:\\");
    test::WriteFile(root / "C/QarnTech/Qarn/20240106/08000002.qsf", "new day");
    dialog->Open(QDate(2024, 1, 6));
    EXPECT_EQ(date->date(), QDate(2024, 1, 6));
    auto* cameras = dialog->findChild<QListWidget*>("1079");
    ASSERT_EQ(cameras->count(), 1);
    EXPECT_EQ(cameras->item(0)->text(), "03 Camera");
    EXPECT_EQ(dialog->findChild<QListWidget*>("1075")->count(), 0);
}

TEST_F(BackupDialogTest, CancelledCopyLeavesNoPartialFile)
{
    {
        std::ofstream big(root / "C/QarnTech/Qarn/20240105/09100000.qsf", std::ios::binary);
        big.seekp(512 << 20);
        big.put('x');
    }
    auto dialog = MakeDialog(false);
    dialog->Open(QDate(2024, 1, 5));
    Choose(*dialog, "E:\\");
    dialog->findChild<QPushButton*>("1085")->click();
    timers.Tick(); // the progress window appears
    ASSERT_NE(dialog->Progress(), nullptr);
    Screenshot(*dialog->Progress(), "backup-progress.png");
    dialog->Progress()->findChild<QPushButton*>("1386")->click();
    timers.Tick(); // the cancel is seen
    EXPECT_TRUE(dialog->Idle());
    EXPECT_FALSE(dialog->WorkerBusy());
    // Whole files stay; the file in progress and its temporary copy are gone.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(root / "E")) {
        if (entry.is_regular_file()) {
            left.push_back(entry.path().filename().string());
            EXPECT_EQ(fs::file_size(entry.path()),
                      fs::file_size(root / "C/QarnTech/Qarn/20240105" / entry.path().filename()))
                << "a partial file: " << entry.path();
        }
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), "09100000.qsf"), 0);
    for (const std::string& text : prompter.MessageTexts())
        EXPECT_NE(text, "Copying completed.");
}

} // namespace
} // namespace qarn::exporting
