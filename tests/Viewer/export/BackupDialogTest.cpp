// The backup dialog offscreen over the real burner library on a "stdio:"
// pseudo-drive, over a scripted stand-in library (media, failures, a burn
// cancelled midway) and over a table that fails to bind, with a scripted
// prompter and timers ticked by hand.

#include "Viewer/export/qt/BackupDlg.h"

#include "Platform/Modules.h"
#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/BurnResultText.h"
#include "Viewer/export/qt/BackupProgress.h"
#include "Viewer/skin/calendar/MonthCalCtrlEx.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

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

// Checks the condition first and then lets Qt handle its pending events, so a condition that
// already holds returns true at once. The limit of 20 seconds is tested between passes, and false
// means that it ran out. The predicate may have side effects: RunToEnd ticks the timers inside it.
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

// Writes into a "screenshots/backup" folder beside the binaries' folder. The result of save() is
// not looked at, so a picture that could not be written does not fail a test.
void Screenshot(QWidget& widget, const char* name)
{
    const fs::path folder = test::BinFolder().parent_path() / "screenshots" / "backup";
    fs::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / name).string()));
}

// Pairs a result code with the hex digits, without 0x, that go into the script. Both must name the
// same value: the script makes the library report it, and the test looks for the text of the code.
struct BurnResultCase {
    burn::BurnResult code;
    std::string hex;
};

class BackupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test::MakeTempFolder("backupdlg");
        // Host folders that play the drives C:, E: and F:.
        for (const char* d : {"C", "E", "F"})
            fs::create_directories(root / d);
        const fs::path day = root / "C/QarnTech/Qarn/20240105";
        // Two recordings start with 09 and one with 10, so choosing the 09 hour has to leave one
        // file behind. The last two digits tell the cameras apart: 00 and 01 here, which makes two
        // list entries from three files.
        for (const char* name : {"09000000.qsf", "09000001.qsf", "10000000.qsf"})
            test::WriteFile(day / name, std::string(5000, 'r'));
        test::WriteFile(day / "09000000.inx", "index");
        test::WriteFile(root / "C/QarnTech/Log/2024010500.RSF", "camera log");
        test::WriteFile(root / "C/QarnTech/Log/20240105.Log", "day log");
        image = root / "disc.iso";
        // F: gets both a host folder and the image file behind the pseudo-drive, so a test can put
        // files on the disc as well as inspect the image. The variable is in place before Reload()
        // is called.
        setenv("QARN_DRIVES",
               ("C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2;F=" + (root / "F").string() +
                ",5,stdio:" + image.string())
                   .c_str(),
               1);
        platform::Volumes::Instance().Reload();
        platform::AddInstallFolder(test::BinFolder());
        set.m_usbLetters = {"E"};
    }

    // Binds the shared dll member anew on each call, to the named library or to an empty table,
    // and builds a dialog over the fixture's members. The dialog must be destroyed before the
    // fixture; the tests ensure this by holding it in a local pointer.
    std::unique_ptr<clsBackupDlg> MakeDialog(bool formatEnabled, bool bind = true,
                                             const char* library = "NorvatBurnDll.dll")
    {
        if (bind)
            dll.Load(platform::Module::Load(library), prompter);
        else
            dll.LoadTable({});
        // The clock is fixed at noon on 6 January 2024, the day after the recordings, so no result
        // depends on the date of the run.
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
        // Cameras come first because the hour list has no entries while no camera is chosen;
        // looping over it earlier would select nothing.
        auto* cameras = dialog.findChild<QListWidget*>("1079");
        auto* hours = dialog.findChild<QListWidget*>("1075");
        ChooseAll(*cameras);
        // Assigning the comparison also deselects the other hours, so the method can be called
        // again on the same dialog with another destination.
        for (int i = 0; i < hours->count(); ++i)
            hours->item(i)->setSelected(hours->item(i)->text().startsWith("09"));
        // setText() emits neither textEdited nor editingFinished, so the free space and the
        // selection are brought up to date by direct calls.
        dialog.findChild<QLineEdit*>("1109")->setText(destination);
        dialog.UpdateTargetSpace();
        dialog.OnHourSelChange();
    }

    // Nothing timed happens in the dialog unless the timers are ticked, so they are ticked on each
    // pass until it is idle. A failed ASSERT leaves this helper but not the test, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void RunToEnd(clsBackupDlg& dialog)
    {
        ASSERT_TRUE(WaitFor([&] {
            timers.Tick();
            return dialog.Idle();
        }));
    }

    // The stand-in library with its script; the lines it logs go to `log`.
    std::unique_ptr<clsBackupDlg> MakeScriptedDialog(const std::string& script, bool formatEnabled = false)
    {
        // Sets the path that LogLines() reads, so this has to run before the log is looked at.
        log = root / "burn.log";
        const fs::path file = root / "burn.script";
        test::WriteFile(file, "burners=F:\\\nlog=" + log.string() + "\n" + script);
        setenv("QARN_FAKE_BURN", file.c_str(), 1);
        return MakeDialog(formatEnabled, true, "FakeNorvatBurn.dll");
    }

    // Reads the file afresh on each call, which lets a test poll it during a burn. A log that does
    // not exist yet gives an empty list.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path root;
    fs::path image;
    fs::path log;
    test::ScriptedPrompter prompter;
    // Time stands still until a test calls Tick(), so a test can stop between two steps of a copy
    // or burn.
    ManualTimerHost timers;
    CBurnEngineDll dll;
    // Filled by the dialog through the context; the tests read the offered destinations from here.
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
    // The two 09 recordings, the index file and the day's two log files make five; the 10 hour
    // recording is left out.
    ASSERT_EQ(dialog->Copies().sources.size(), 5u);
    auto* browse = dialog->findChild<CBitmapButtonEx*>("1092");
    ASSERT_NE(browse, nullptr) << "the browse button is drawn from its pictures";
    EXPECT_EQ((std::vector<unsigned>{browse->PictureId(CBitmapButtonEx::Normal),
                                     browse->PictureId(CBitmapButtonEx::Selected),
                                     browse->PictureId(CBitmapButtonEx::Disabled)}),
              (std::vector<unsigned>{688, 685, 681}));
    EXPECT_FALSE(browse->PictureOf(CBitmapButtonEx::Disabled).isNull());
    Screenshot(*dialog, "backup-dialog.png");

    dialog->findChild<QPushButton*>("1085")->click();
    ASSERT_NO_FATAL_FAILURE(RunToEnd(*dialog));
    EXPECT_EQ(prompter.MessageTexts().back(), "Copying completed.");
    // The copies have lower-case names, for example Log/20240105.Log becomes log/20240105.log. The
    // check is exact on a file system that distinguishes case.
    for (const char* file : {"qarntech/qarn/20240105/09000000.qsf", "qarntech/qarn/20240105/09000000.inx",
                             "qarntech/qarn/20240105/09000001.qsf", "qarntech/log/2024010500.rsf",
                             "qarntech/log/20240105.log"})
        EXPECT_TRUE(fs::exists(root / "E" / file)) << file;
    EXPECT_FALSE(fs::exists(root / "E/qarntech/qarn/20240105/10000000.qsf"));
    EXPECT_EQ(test::ReadFile(root / "E/qarntech/log/20240105.log"), "day log");

    Choose(*dialog, "E:\\");
    dialog->findChild<QPushButton*>("1085")->click();
    EXPECT_EQ(prompter.MessageTexts().back(), "Selected files are already copied.");
    // Checked without a tick in between, so the refusal has to come straight from the click.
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
    // Formatting is enabled but no library is bound, so the disabled format button below can be
    // put down to the missing library alone.
    auto dialog = MakeDialog(true, false);
    dialog->Open(QDate(2024, 1, 5));
    EXPECT_EQ(prompter.MessageTexts().front(), "Initializing NorVatBurn.dll functions failed");
    // Without a bound library a disc shows 0 KB and cannot be formatted.
    Choose(*dialog, "F:\\");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1091")->text().trimmed(), "0");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("1087")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("1086")->isEnabled());
    // With 0 KB free, any selection is too large and the save is refused before work starts.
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
        // Moving from the disc to the USB drive has to switch the button off again, even when the
        // parameter allows formatting.
        Choose(*bound, "E:\\");
        EXPECT_FALSE(bound->findChild<QPushButton*>("1087")->isEnabled());
        if (formatEnabled) {
            Choose(*bound, "F:\\");
            // Gives the image 9 bytes, so the size of 0 expected below proves that the format
            // emptied it.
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
    // 10 pixels from the right edge lies inside the zone that opens the calendar, and the same
    // click again closes it. 40 pixels from the edge lies outside, so the border is somewhere
    // between the two.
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
    // The name ends in 02 and is listed as "03 Camera": the number in the file name counts from 0,
    // the label from 1.
    test::WriteFile(root / "C/QarnTech/Qarn/20240106/08000002.qsf", "new day");
    dialog->Open(QDate(2024, 1, 6));
    EXPECT_EQ(date->date(), QDate(2024, 1, 6));
    auto* cameras = dialog->findChild<QListWidget*>("1079");
    ASSERT_EQ(cameras->count(), 1);
    EXPECT_EQ(cameras->item(0)->text(), "03 Camera");
    // The camera chosen before the second opening is no longer selected, so no hours are listed.
    EXPECT_EQ(dialog->findChild<QListWidget*>("1075")->count(), 0);
}

TEST_F(BackupDialogTest, CancelledCopyLeavesNoPartialFile)
{
    {
        // Seeking to 512 MiB and writing one byte gives a file of 536,870,913 bytes without
        // writing the rest. Copying it takes long enough for the cancel to arrive midway. The
        // block closes the stream, so the full size is on disk before the dialog reads the folder.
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
            // file_size() throws when the day folder has no file of that name, so a temporary copy
            // left under another name fails the test too.
            EXPECT_EQ(fs::file_size(entry.path()),
                      fs::file_size(root / "C/QarnTech/Qarn/20240105" / entry.path().filename()))
                << "a partial file: " << entry.path();
        }
    }
    // Needed beside the size check, which a completely copied big file would pass.
    EXPECT_EQ(std::count(left.begin(), left.end(), "09100000.qsf"), 0);
    for (const std::string& text : prompter.MessageTexts())
        EXPECT_NE(text, "Copying completed.");
}

TEST_F(BackupDialogTest, ScriptedBurnHandsEveryFileToTheLibraryAndSaysCompleted)
{
    auto dialog = MakeScriptedDialog("media=700000\nburn=ok\n");
    dialog->Open(QDate(2024, 1, 5));
    ASSERT_TRUE(dll.IsBound()) << "the stand-in binds like the library";
    Choose(*dialog, "F:\\");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1091")->text().trimmed(), "700000");
    // Taken before the save, as the list that the library must be handed.
    const CopyList copies = dialog->Copies();
    dialog->findChild<QPushButton*>("1085")->click();
    ASSERT_NO_FATAL_FAILURE(RunToEnd(*dialog));
    EXPECT_EQ(prompter.MessageTexts().back(), "Copying completed.");
    std::vector<std::string> burned;
    // rfind with position 0 is a prefix test. "BurnDiscEx " has 11 characters, so substr(11)
    // leaves "source -> destination".
    for (const std::string& line : LogLines())
        if (line.rfind("BurnDiscEx ", 0) == 0)
            burned.push_back(line.substr(11));
    // Stops the test on a different count, since the loop below uses the same index for both lists
    // and so checks the order as well.
    ASSERT_EQ(burned.size(), copies.sources.size());
    for (size_t i = 0; i < burned.size(); ++i)
        EXPECT_EQ(burned[i], copies.sources[i] + " -> " + copies.destinations[i]);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetBurnProperties Backup"), lines.end());
    EXPECT_EQ(lines.back(), "EjectDISC") << "the disc comes out after the burn";
    dialog->OnCancel();
}

// Media the library reports: none, or less room than the selection.
TEST_F(BackupDialogTest, ScriptedMediaWithoutRoomIsRefusedBeforeAnyBurn)
{
    // The selection comes to 10,022 bytes (two recordings of 5000 plus 5, 10 and 7), far more than
    // a medium of 1 KB holds.
    for (const char* media : {"none", "1"}) {
        SCOPED_TRACE(media);
        auto dialog = MakeScriptedDialog(std::string("media=") + media + "\n");
        dialog->Open(QDate(2024, 1, 5));
        Choose(*dialog, "F:\\");
        dialog->findChild<QPushButton*>("1085")->click();
        EXPECT_EQ(prompter.MessageTexts().back(), "There is not enough free space.");
        EXPECT_TRUE(dialog->Idle());
        for (const std::string& line : LogLines())
            EXPECT_NE(line.rfind("BurnDiscEx", 0), 0u) << line;
        dialog->OnCancel();
        // Clears the log so that the next pass does not read this pass's lines; remove() does not
        // throw if there is no log.
        fs::remove(log);
    }
}

// A burn the library reports as failed is said as failed, whatever the code,
// and never as "Copying completed.".
TEST_F(BackupDialogTest, ScriptedBurnFailureIsReportedAsFailure)
{
    // The last case is a bare number rather than a named constant, so codes without a name here
    // are covered too.
    for (const BurnResultCase& failure : std::vector<BurnResultCase>{
             {burn::kBurnStreamFailed, "C0000031"}, {burn::kBurnTooLarge, "C0000017"},
             {burn::kBurnProcessFailed, "C0000042"}, {0xC00000FFu, "C00000FF"}}) {
        SCOPED_TRACE(failure.hex);
        auto dialog = MakeScriptedDialog("media=700000\nburn=fail " + failure.hex + "\n");
        dialog->Open(QDate(2024, 1, 5));
        Choose(*dialog, "F:\\");
        // The prompter keeps its messages across the passes, so only those after this count belong
        // to the current burn.
        const size_t before = prompter.MessageTexts().size();
        dialog->findChild<QPushButton*>("1085")->click();
        ASSERT_NO_FATAL_FAILURE(RunToEnd(*dialog));
        // Held in a local so that begin() and end() come from the same vector.
        const std::vector<std::string> texts = prompter.MessageTexts();
        const std::vector<std::string> said(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end());
        EXPECT_NE(std::find(said.begin(), said.end(), BurnResultText(failure.code)), said.end());
        EXPECT_EQ(std::find(said.begin(), said.end(), "Copying completed."), said.end());
        EXPECT_FALSE(dialog->WorkerBusy());
        dialog->OnCancel();
        fs::remove(log);
    }
}

TEST_F(BackupDialogTest, ScriptedBurnCancelledMidwayAbortsThroughTheLibrary)
{
    auto dialog = MakeScriptedDialog("media=700000\nburn=hold\npercent=40\n");
    dialog->Open(QDate(2024, 1, 5));
    Choose(*dialog, "F:\\");
    dialog->findChild<QPushButton*>("1085")->click();
    // The timers are not ticked here: the burn has to start on the worker by itself, and the
    // progress window cannot appear before the tick below.
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& line : LogLines())
            if (line.rfind("BurnDiscEx", 0) == 0)
                return true;
        return false;
    })) << "the burn is running";
    timers.Tick(); // the progress window appears
    ASSERT_NE(dialog->Progress(), nullptr);
    timers.Tick(); // the library's status
    // The value comes from "percent=40" in the script and reaches the window with the second tick,
    // the first having opened it.
    EXPECT_EQ(dialog->Progress()->Position(), 40);
    EXPECT_FALSE(dialog->Idle());
    Screenshot(*dialog->Progress(), "backup-burn-progress.png");
    dialog->Progress()->findChild<QPushButton*>("1386")->click();
    timers.Tick(); // the cancel is seen: the library aborts and the worker is joined
    EXPECT_TRUE(dialog->Idle());
    EXPECT_FALSE(dialog->WorkerBusy());
    // Being idle is not enough: the log must show that the library itself was told to abort.
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AbortBurnProcess"), lines.end());
    for (const std::string& text : prompter.MessageTexts())
        EXPECT_NE(text, "Copying completed.");
    dialog->OnCancel();
}

TEST_F(BackupDialogTest, ScriptedFormatSaysWhatTheLibraryReported)
{
    // The scripted code C0000020 has to come out as the text for kBurnEraseFailed, not as "Format
    // Completed".
    for (const char* how : {"ok", "fail C0000020"}) {
        SCOPED_TRACE(how);
        auto dialog = MakeScriptedDialog(std::string("media=700000\nformat=") + how + "\n", true);
        dialog->Open(QDate(2024, 1, 5));
        Choose(*dialog, "F:\\");
        // OnFormat() is called directly below, so this line is what shows that a user could have
        // started the format.
        ASSERT_TRUE(dialog->findChild<QPushButton*>("1087")->isEnabled());
        dialog->OnFormat();
        ASSERT_TRUE(WaitFor([&] {
            timers.Tick();
            return dialog->Idle();
        }));
        EXPECT_EQ(prompter.MessageTexts().back(),
                  std::string(how) == "ok" ? std::string("Format Completed") : BurnResultText(burn::kBurnEraseFailed));
        dialog->OnCancel();
        fs::remove(log);
    }
}

} // namespace
} // namespace qarn::exporting
