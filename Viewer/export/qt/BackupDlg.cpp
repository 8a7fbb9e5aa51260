/*
 * Lets the user pick a day, then cameras, then hours and a destination, and copies or burns the
 * matching recordings. Each choice rebuilds the lists after it, and the m_bEn flags and m_bIdle
 * collect what is allowed until UpdateControls applies them to the widgets. A worker does the
 * copying, burning or formatting, while timers on the dialog's side show progress, notice
 * cancelling and tidy up when the worker ends. Open sets up the burn engine and OnCancel shuts it
 * down, so the engine lives only while the dialog is open and no job can be running when it goes.
 */
#include "Viewer/export/qt/BackupDlg.h"

#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/ClusterSize.h"
#include "Viewer/export/DirDialog.h"
#include "Viewer/export/qt/BackupProgress.h"
#include "Viewer/export/qt/BrowseButton.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"
#include "Viewer/skin/calendar/MonthCalCtrlEx.h"
#include "Viewer/skin/calendar/RecordedDays.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <cctype>
#include <cstdio>

namespace qarn::exporting {

namespace {

constexpr unsigned kIconInformation = 0x40;
// Width in pixels of the strip at the right end of the date field that opens the calendar.
constexpr int kCalendarHotWidth = 28;

const char* const kWrittenDisc = "Can't Backup written CD. Please Insert new CD media."; // 59437
const char* const kPathNotFound = "File path not found or CD not inserted.";            // 59435
const char* const kAlreadyCopied = "Selected files are already copied.";               // 59439
const char* const kCopyingCompleted = "Copying completed.";                            // 61214

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Goes by the drive letter alone, in either case; the drive itself is not asked.
bool OnFloppy(const std::string& path)
{
    return !path.empty() && (std::toupper(static_cast<unsigned char>(path[0])) == 'A' ||
                             std::toupper(static_cast<unsigned char>(path[0])) == 'B');
}

// Expects a value already in kilobytes and only formats it, padded on the left to ten places.
QString Kilobytes(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%10lld", static_cast<long long>(value));
    return QString::fromLatin1(text);
}

} // namespace

// One of the dialog's standard timers.
class clsBackupDlg::Tick : public CStdTimer {
public:
    Tick(IStdTimerHost& host, std::function<void()> onTick) : CStdTimer(host), m_onTick(std::move(onTick)) {}
    void OnTimer() override { m_onTick(); }

private:
    std::function<void()> m_onTick;
};

// The worker gets the dialog itself and the prompter inside m_ctx, so m_ctx has to be declared
// before m_worker in the class.
clsBackupDlg::clsBackupDlg(BackupDialogContext context, QWidget* owner)
    : QDialog(owner), m_ctx(std::move(context)), m_worker(*this, m_ctx.prompter, *this)
{
    m_pBurnDll = &m_ctx.burnDll;
    setWindowTitle("Backup");
    setObjectName("354");
    m_timer1000 = std::make_unique<Tick>(m_ctx.timers, [this] { OnBurnTick(); });
    m_timer1001 = std::make_unique<Tick>(m_ctx.timers, [this] { OnCopyTick(); });
    m_timer1003 = std::make_unique<Tick>(m_ctx.timers, [this] { OnFormatTick(); });

    auto named = [](QWidget* w, const char* id) {
        w->setObjectName(id);
        return w;
    };
    m_date = new QDateEdit(this);
    named(m_date, "1076");
    m_date->setDisplayFormat("MMM / d / yyyy   ddd");
    // Qt's own popup is off because eventFilter opens a calendar that marks the recorded days.
    m_date->setCalendarPopup(false);
    m_date->installEventFilter(this);
    m_cameras = new QListWidget(this);
    named(m_cameras, "1079");
    m_cameras->setSelectionMode(QAbstractItemView::MultiSelection);
    m_hours = new QListWidget(this);
    named(m_hours, "1075");
    m_hours->setSelectionMode(QAbstractItemView::MultiSelection);
    m_path = new QLineEdit(this);
    named(m_path, "1109");
    m_browse = exportqt::MakeBrowseButton(this);
    named(m_browse, "1092");
    m_save = new QPushButton("Save", this);
    named(m_save, "1085");
    m_close = new QPushButton("Close", this);
    named(m_close, "2");
    m_formatRam = new QPushButton("Format DVD-RAM", this);
    named(m_formatRam, "1086");
    m_formatRw = new QPushButton("Format DVD RW/CD RW", this);
    named(m_formatRw, "1087");
    m_autorun = new QCheckBox("Automatic Playback from CD", this);
    named(m_autorun, "1363");
    m_copyViewer = new QCheckBox("Copy Viewer together", this);
    named(m_copyViewer, "1082");
    // Never shown, though UpdateControls still sets its check mark and enabled state.
    m_copyViewer->hide();
    m_selSize = new QLineEdit(this);
    named(m_selSize, "1090");
    m_selSize->setReadOnly(true);
    m_freeSpace = new QLineEdit(this);
    named(m_freeSpace, "1091");
    m_freeSpace->setReadOnly(true);
    m_cameraLabel = new QLabel("Camera Number:", this);
    m_hourLabel = new QLabel("Hour :", this);
    m_pathLabel = new QLabel("Backup Path :", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Select Backup Date  :", this), 0, 0);
    grid->addWidget(m_date, 0, 1, 1, 3);
    grid->addWidget(m_cameraLabel, 1, 0, 1, 2);
    grid->addWidget(m_hourLabel, 1, 2, 1, 2);
    grid->addWidget(m_cameras, 2, 0, 1, 2);
    grid->addWidget(m_hours, 2, 2, 1, 2);
    grid->addWidget(m_pathLabel, 3, 0);
    grid->addWidget(m_path, 3, 1, 1, 2);
    grid->addWidget(m_browse, 3, 3);
    grid->addWidget(m_autorun, 4, 0, 1, 2);
    grid->addWidget(m_copyViewer, 4, 2, 1, 2);
    grid->addWidget(new QLabel("Selected file size :", this), 5, 0);
    grid->addWidget(m_selSize, 5, 1);
    grid->addWidget(new QLabel("Target free space :", this), 5, 2);
    grid->addWidget(m_freeSpace, 5, 3);
    grid->addWidget(m_formatRam, 6, 0, 1, 2);
    grid->addWidget(m_formatRw, 6, 2, 1, 2);
    grid->addWidget(m_save, 7, 2);
    grid->addWidget(m_close, 7, 3);

    connect(m_browse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(m_save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_formatRw, &QPushButton::clicked, this, [this] { OnFormat(); });
    connect(m_formatRam, &QPushButton::clicked, this, [this] { OnFormat(); });
    connect(m_cameras, &QListWidget::itemSelectionChanged, this, [this] { OnCameraSelChange(); });
    connect(m_hours, &QListWidget::itemSelectionChanged, this, [this] { OnHourSelChange(); });
    // A new day makes the old selection meaningless, so the size goes to zero and the camera list
    // is built afresh, which also empties the hours.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        m_selSize->setText(Kilobytes(0));
        RefreshCameraList();
    });

    // A popup window of its own, so it can reach beyond the dialog's edge; ShowCalendar places it
    // in screen coordinates.
    m_popupCal = new CMonthCalCtrlEx(this);
    m_popupCal->setWindowFlags(Qt::Popup);
    m_popupCal->setObjectName("BackupCalendar");
    m_popupCal->hide();
    m_popupCal->SetDateSource(m_date);
    m_popupCal->SetDayMaskCallback(
        [](std::string monthKey) { return GetRecordedDayMask(platform::Volumes::Instance(), monthKey); });
    m_popupCal->SetDateChosenCallback([this](const QDate&) {
        m_selSize->setText(Kilobytes(0));
        RefreshCameraList();
    });
}

// The worker refers to the dialog, so it is cancelled and joined before anything else goes. The
// engine is shut down last, when no job can still be using it.
clsBackupDlg::~clsBackupDlg()
{
    m_worker.CancelCopy();
    m_worker.Join();
    if (m_timer1000)
        m_timer1000->Stop();
    if (m_timer1001)
        m_timer1001->Stop();
    if (m_timer1003)
        m_timer1003->Stop();
    ShutdownBurnEngine(*this);
}

void clsBackupDlg::Message(const std::string& text, unsigned style)
{
    m_ctx.prompter.MessageBox(text, kViewerCaption, style);
    // The box belongs to the program's window; the work goes on here.
    if (isVisible())
        activateWindow();
}

// Can be called again after OnCancel, as the dialog is hidden and not destroyed. An invalid day
// means today.
void clsBackupDlg::Open(const QDate& viewDay)
{
    const QDate day = viewDay.isValid() ? viewDay : m_ctx.now().date();
    if (!m_opened) {
        if (m_ctx.oem) {
            m_formatRam->hide();
            m_formatRw->hide();
        }
        m_bDvdRam = false;
    }
    m_save->setEnabled(false);
    m_formatRw->setEnabled(false);
    m_autorun->setEnabled(false);
    {
        // The signal is blocked because the camera list is filled below in any case, even when the
        // day stays the same, and should not be filled before the burners are set up.
        const QSignalBlocker block(m_date);
        m_date->setDate(day);
    }
    // Must come before RefreshCameraList, whose UpdateControls reads the path and the engine
    // handle set here. Only a failed setup gives false, and the free space then stays at zero;
    // having no burner still counts as ready.
    const bool ready = SetupBurners();
    RefreshCameraList();
    m_selSize->setText(Kilobytes(0));
    m_freeSpace->setText(Kilobytes(0));
    if (ready)
        UpdateTargetSpace();
    m_opened = true;
    show();
    raise();
}

bool clsBackupDlg::SetupBurners()
{
    // An engine left from an earlier setup is closed first, so two are never held at once.
    ShutdownBurnEngine(*this);
    m_bBurnerReady = false;
    m_nBurners = 0;
    BurnerSetupRules rules;
    rules.showApiCountFailure = true;
    const BurnerSetup setup = SetupBurnEngine(*this, m_ctx.prompter, rules);
    if (setup == BurnerSetup::Failed)
        return false;
    if (setup == BurnerSetup::NoBurners) {
        FallbackDestinations();
        return true;
    }
    m_bBurnerReady = true;
    // This list is later handed to the folder picker as the accepted roots.
    m_ctx.backupFiles.clear();
    const std::vector<std::string> roots = BurnerRoots();
    for (const std::string& root : roots) {
        if (root.empty())
            continue;
        m_ctx.backupFiles.push_back(Upper(root));
        if (DestIsDisc(m_ctx.backupFiles.back()) && m_ctx.backupFiles.size() == 1) {
            m_strDest = m_ctx.backupFiles.back();
            m_path->setText(QString::fromStdString(m_strDest));
            m_formatRw->setEnabled(true);
        }
    }
    // Counts the burners, including those with an empty root, so it can be larger than the number
    // of drives listed above.
    m_nBurners = roots.size();
    // Added after the burners, so a USB drive never becomes the default destination.
    AddUsbDestinations();
    m_strInitialDest = m_strDest;
    m_path->setText(QString::fromStdString(m_strDest));
    m_autorun->setEnabled(true);
    m_autorun->setChecked(true);
    m_pBurnDll->SetActiveBurner(m_hBurnEngine, PickBurner(*this, m_strDest, m_nBurners));
    return true;
}

// Used when the engine finds no burner. The first CD drive from C to Z becomes the destination.
// With none, it stays at A:\, for which UpdateControls keeps Save disabled.
void clsBackupDlg::FallbackDestinations()
{
    m_strDest = "A:\\";
    m_ctx.backupFiles.clear();
    const platform::Volumes& volumes = platform::Volumes::Instance();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (volumes.GetDriveType(root) == platform::DriveType::CdRom)
            m_ctx.backupFiles.push_back(root);
    }
    if (!m_ctx.backupFiles.empty()) {
        m_strDest = m_ctx.backupFiles.front();
        m_formatRw->setEnabled(true);
    }
    AddUsbDestinations();
    m_path->setText(QString::fromStdString(m_strDest));
    m_strInitialDest = m_strDest;
}

// The letters are stored bare: F becomes F:\.
void clsBackupDlg::AddUsbDestinations()
{
    for (const std::string& letter : m_ctx.backupSet.m_usbLetters)
        m_ctx.backupFiles.push_back(letter + ":\\");
}

// Asks only for the type of the drive, so a CD drive counts even when empty. E:\backup is tested
// as E:\, and a path shorter than two characters is never a disc.
bool clsBackupDlg::DestIsDisc(const std::string& dest) const
{
    return dest.size() >= 2 &&
           platform::Volumes::Instance().GetDriveType(dest.substr(0, 2) + "\\") == platform::DriveType::CdRom;
}

BackupDay clsBackupDlg::PickedDay() const
{
    const QDate date = m_date->date();
    return {date.year(), date.month(), date.day()};
}

// Takes the dialog back to its first step: cameras can be chosen if there are any, while hours,
// path and Save wait for a camera. EndJob and both cancel paths use it to restore the controls.
void clsBackupDlg::RefreshCameraList()
{
    m_selection.RefreshCameras(platform::Volumes::Instance(), PickedDay(), m_ctx.channelCount, m_ctx.rootFolder);
    {
        // Clearing the lists would otherwise run the selection handlers while only one of them is
        // empty.
        const QSignalBlocker cameras(m_cameras);
        const QSignalBlocker hours(m_hours);
        m_cameras->clear();
        m_hours->clear();
        for (const std::string& line : m_selection.CameraLines())
            m_cameras->addItem(QString::fromStdString(line));
    }
    m_hourSlots.clear();
    m_copies = {};
    m_bEnCameras = m_cameras->count() > 0;
    m_bEnHours = m_bEnPath = m_bEnCopyViewer = m_bEnSave = false;
    UpdateControls();
}

std::vector<int> clsBackupDlg::SelectedCameras() const
{
    std::vector<int> cameras;
    for (int row = 0; row < m_cameras->count(); ++row) {
        const QString text = m_cameras->item(row)->text();
        // The first two characters of a line are the camera number from 1, so a line starting with
        // 03 gives 2. The text of CameraLines must keep that form.
        if (m_cameras->item(row)->isSelected())
            cameras.push_back(text.left(2).toInt() - 1);
    }
    return cameras;
}

// The slot is read back from the text of the line, not from its row, so it stays right when hours
// are missing from the list.
std::vector<int> clsBackupDlg::SelectedSlots() const
{
    std::vector<int> hourSlots;
    for (int row = 0; row < m_hours->count(); ++row) {
        if (m_hours->item(row)->isSelected())
            hourSlots.push_back(SlotOfHourLine(m_hours->item(row)->text().toStdString()));
    }
    return hourSlots;
}

void clsBackupDlg::OnCameraSelChange()
{
    if (!m_hours->selectedItems().isEmpty())
        m_selSize->setText(Kilobytes(0));
    RefreshHourList();
}

void clsBackupDlg::RefreshHourList()
{
    const QDateTime now = m_ctx.now();
    // The present hour matters only when today is picked; -1 stands for any other day.
    const int presentHour = m_date->date() == now.date() ? now.time().hour() : -1;
    const std::vector<std::string> lines = m_selection.HourLines(SelectedCameras(), presentHour, m_hourSlots);
    {
        const QSignalBlocker hours(m_hours);
        m_hours->clear();
        for (const std::string& line : lines)
            m_hours->addItem(QString::fromStdString(line));
    }
    m_bEnCameras = true;
    m_bEnHours = m_bEnPath = m_bEnSave = !lines.empty();
    // The new list has no selected row, so this call turns m_bEnSave off again, empties m_copies
    // and updates the controls.
    OnHourSelChange();
}

// Works out the copy list and its size for the selected hours. The size depends on the cluster
// size that UpdateTargetSpace stored last, which is why SelectDestination calls this after it.
void clsBackupDlg::OnHourSelChange()
{
    m_strDest = m_path->text().toStdString();
    int64_t size = 0;
    const std::vector<int> hourSlots = SelectedSlots();
    if (hourSlots.empty()) {
        m_bEnSave = false;
        m_copies = {};
    } else {
        m_bEnSave = true;
        m_copies = m_selection.BuildCopyList(platform::Volumes::Instance(), SelectedCameras(), hourSlots, m_strDest);
        size = SelectedSize(platform::Volumes::Instance(), m_copies.sources, m_nClusterSize);
    }
    ShowSizes(size);
    UpdateControls();
}

// Takes bytes and shows whole kilobytes, rounded down: 1536000 becomes 1500, and 1023 becomes 0.
void clsBackupDlg::ShowSizes(int64_t selectedBytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%10lld", static_cast<long long>(selectedBytes / 1024));
    m_selSize->setText(QString::fromLatin1(text));
}

// Gives kilobytes, not bytes. An empty path, a floppy or a failed query gives 0, which leaves no
// room for a backup.
int64_t clsBackupDlg::GetTargetFreeSpace()
{
    m_bDestIsDisc = DestIsDisc(m_strDest);
    if (m_strDest.empty() || OnFloppy(m_strDest))
        return 0;
    if (m_bDestIsDisc) {
        int64_t kb = 0;
        QueryMediaKb(*this, kb);
        return kb;
    }
    const platform::Volumes& volumes = platform::Volumes::Instance();
    // The free space is asked for the folder itself, so it is created first. Merely showing the
    // space therefore creates the folder; a failure here is ignored, and StartBackup checks later
    // that the folder exists.
    if (const auto host = volumes.ResolvePath(m_strDest, platform::Access::Write)) {
        std::error_code error;
        std::filesystem::create_directories(*host, error);
    }
    const auto space = volumes.FreeSpace(m_strDest);
    return space ? static_cast<int64_t>(space->totalFreeBytes / 1024) : 0;
}

void clsBackupDlg::UpdateTargetSpace()
{
    m_strDest = m_path->text().toStdString();
    m_bDestIsDisc = DestIsDisc(m_strDest);
    m_freeSpace->setText(Kilobytes(GetTargetFreeSpace()));
    if (m_bDestIsDisc) {
        // Data discs are written in sectors of 2048 bytes.
        m_nClusterSize = 2048;
    } else {
        CClusterSize cluster;
        cluster.SetPath(m_strDest.substr(0, 3));
        m_nClusterSize = cluster.GetClusterSize();
        // An unknown size becomes 1, so that file sizes are never counted in clusters of zero
        // bytes.
        if (m_nClusterSize == 0)
            m_nClusterSize = 1;
    }
    UpdateControls();
}

// Applies the flags to the widgets and overrides what other methods enabled directly. Code that
// changes a flag has to call this afterwards, or the change stays unseen.
void clsBackupDlg::UpdateControls()
{
    if (m_bEnPath) {
        m_strDest = m_path->text().toStdString();
        const bool root = m_strDest.size() <= 3 && m_strDest.size() >= 2 && m_strDest.substr(1) .rfind(":\\", 0) == 0;
        m_bEnCopyViewer = m_bEnSave && root;
        if (m_bEnCopyViewer)
            m_copyViewer->setChecked(true);
    }
    m_cameraLabel->setEnabled(m_bEnCameras);
    m_cameras->setEnabled(m_bEnCameras);
    m_hourLabel->setEnabled(m_bEnHours);
    m_hours->setEnabled(m_bEnHours);
    m_pathLabel->setEnabled(m_bEnPath);
    m_path->setEnabled(m_bEnPath);
    m_browse->setEnabled(m_bEnPath);
    const bool disc = DestIsDisc(m_path->text().toStdString());
    // For other targets the box keeps the state it was given elsewhere, such as by
    // SelectDestination.
    if (disc)
        m_autorun->setEnabled(m_bEnPath);
    m_save->setEnabled(m_bEnSave && !OnFloppy(m_path->text().toStdString()));
    // Formatting asks the library: never offered while it is not bound.
    const bool bound = m_pBurnDll->IsBound() && m_hBurnEngine != 0;
    m_formatRw->setEnabled(m_ctx.formatEnabled && m_bIdle && disc && !m_bDvdRam && bound);
    m_formatRam->setEnabled(m_ctx.formatEnabled && m_bIdle && m_bDvdRam && bound);
    m_close->setEnabled(m_bIdle);
    m_date->setEnabled(m_bIdle);
    m_copyViewer->setEnabled(m_bEnCopyViewer);
}

// Sets the path and what follows from it: the active burner, free space, cluster size and copy
// list. The buttons set here are provisional, since OnHourSelChange ends in UpdateControls.
void clsBackupDlg::SelectDestination(const std::string& dest)
{
    m_strDest = dest;
    m_path->setText(QString::fromStdString(dest));
    if (DestIsDisc(dest)) {
        m_formatRw->setEnabled(true);
        m_autorun->setEnabled(true);
        if (m_bBurnerReady)
            m_pBurnDll->SetActiveBurner(m_hBurnEngine, PickBurner(*this, dest.substr(0, 3), m_nBurners));
    } else {
        m_formatRw->setEnabled(false);
        m_autorun->setEnabled(false);
        m_bDestIsDisc = false;
    }
    m_save->setEnabled(!OnFloppy(dest));
    if (m_bBurnerReady)
        UpdateTargetSpace();
    OnHourSelChange();
}

void clsBackupDlg::OnBrowse()
{
    CDirDialog picker;
    picker.m_acceptedRoots = m_ctx.backupFiles;
    picker.m_bFloppies = 0;
    picker.BuildDriveList(0);
    picker.m_strCaption = "CD Backup";
    picker.m_strPrompt = "Select a folder to save.";
    picker.m_strStartFolder = "C:\\";
    m_strDest = m_path->text().toStdString();
    // A cancelled picker still selects the current path, so that one typed by hand also gets its
    // burner, size and controls updated.
    if (picker.DoBrowse(m_ctx.prompter))
        SelectDestination(picker.m_strPath);
    else
        SelectDestination(m_strDest);
}

void clsBackupDlg::OnSave()
{
    m_strDest = m_path->text().toStdString();
    m_bDestIsDisc = DestIsDisc(m_strDest);
    // A disc must be blank: if the root of the drive lists anything at all, the backup is refused.
    // Folders on other drives may already hold files.
    if (m_bDestIsDisc && !platform::Volumes::Instance().ListFolder(m_strDest.substr(0, 3) + "*.*").empty()) {
        Message(kWrittenDisc);
        return;
    }
    // Comes before StartBackup because it refreshes the cluster size used for the total and
    // creates a missing target folder, which StartBackup then expects to find.
    UpdateTargetSpace();
    StartBackup();
}

void clsBackupDlg::StartBackup()
{
    const platform::Volumes& volumes = platform::Volumes::Instance();
    if (!m_bDestIsDisc && !volumes.FolderExists(m_strDest)) {
        Message(kPathNotFound);
        return;
    }
    // Built from the selection as it stands now, because files may have changed since m_copies was
    // made for the size display.
    CopyList list = m_selection.BuildCopyList(volumes, SelectedCameras(), SelectedSlots(), m_strDest);
    // Runs backwards so that erasing an entry does not move those still to be visited. Sources and
    // destinations are matched by index and must be erased together.
    for (size_t i = list.sources.size(); i-- > 0;) {
        const auto source = volumes.ListFolder(list.sources[i]);
        const auto dest = volumes.ListFolder(list.destinations[i]);
        // Listing the full path of a file gives exactly one entry when it exists. A target with
        // the same size and modification time counts as already copied, so a repeated backup takes
        // only what is new or changed.
        const bool unreadable = source.size() != 1;
        const bool copied = !unreadable && dest.size() == 1 && dest.front().size == source.front().size &&
                            dest.front().modified == source.front().modified;
        if (unreadable || copied) {
            list.sources.erase(list.sources.begin() + static_cast<std::ptrdiff_t>(i));
            list.destinations.erase(list.destinations.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (list.sources.empty()) {
        Message(kAlreadyCopied);
        return;
    }
    // Checked for the whole list before anything starts, so one overlong path stops the backup
    // before a single file is written. A path of exactly kMaxBackupPath characters is accepted.
    for (size_t i = 0; i < list.sources.size(); ++i) {
        for (const std::string* path : {&list.sources[i], &list.destinations[i]}) {
            if (path->size() > kMaxBackupPath) {
                Message("The path is too long to back up: " + *path, platform::MB_ICONERROR);
                return;
            }
        }
    }
    const int64_t total = SelectedSize(volumes, list.sources, m_nClusterSize);
    // The total is in bytes and the free space in kilobytes, so FitsFreeSpace takes two different
    // units.
    if (!FitsFreeSpace(total, GetTargetFreeSpace())) {
        Message(kNotEnoughSpace);
        return;
    }
    m_nTotalThousands = total / 1000;
    // The controls are locked before the worker starts, so neither the selection nor the path can
    // change under it and the dialog cannot be closed. If the start fails, they are released
    // again.
    m_bEnCameras = m_bEnHours = m_bEnPath = m_bEnSave = m_bIdle = false;
    UpdateControls();
    BackupJob job;
    job.mode = m_bDestIsDisc ? BackupMode::Burn : BackupMode::Copy;
    job.sources = list.sources;
    job.destinations = list.destinations;
    job.keepAutorun1 = m_autorun->isChecked();
    job.keepAutorun2 = true;
    // Kept apart from m_bDestIsDisc, which other methods work out afresh; the ticks need the kind
    // of the job that was started.
    m_jobDisc = m_bDestIsDisc;
    m_nBackupProgress = 0;
    if (!m_worker.Start(std::move(job))) {
        m_bEnCameras = m_bEnHours = m_bEnPath = m_bEnSave = m_bIdle = true;
        UpdateControls();
        return;
    }
    // This timer runs for both kinds of job, and the second one only for copies, which is how
    // OnWorkerMessage tells them apart.
    m_timer1000->Start(1000);
    if (!m_jobDisc)
        m_timer1001->Start(1000);
}

// Hands the message to the dialog's own thread, where widgets may be touched. Qt drops the queued
// call if the dialog is destroyed first.
void clsBackupDlg::PostBackupMessage(uint32_t message)
{
    QMetaObject::invokeMethod(this, [this, message] { OnWorkerMessage(message); }, Qt::QueuedConnection);
}

void clsBackupDlg::OnWorkerMessage(uint32_t message)
{
    // The worker's end is seen at once rather than at the next tick.
    if (message != kBackupDone)
        return;
    if (m_worker.Formatting())
        return;
    // The order matters: during a copy timers 1000 and 1001 both run, so 1001 has to be asked
    // first. If none runs, the job has already been tidied up and the message is ignored.
    if (m_timer1003->IsRunning())
        OnFormatTick();
    else if (m_timer1001->IsRunning())
        OnCopyTick();
    else if (m_timer1000->IsRunning())
        OnBurnTick();
}

// Ends a job that ran to its own end; cancelled jobs are tidied up elsewhere and show no
// completion message.
void clsBackupDlg::EndJob()
{
    // Joined first, so that m_bBurnOk holds the worker's final result when it is read below.
    m_worker.Join();
    m_timer1000->Stop();
    m_timer1001->Stop();
    m_pProgress.reset();
    m_nBackupProgress = 0;
    // Set before RefreshCameraList, whose UpdateControls would otherwise keep Close and the date
    // disabled.
    m_bIdle = true;
    RefreshCameraList();
    // Comes last: with the timers stopped, no tick can end the job a second time while the box is
    // open.
    if (m_bBurnOk.load() == 1)
        Message(kCopyingCompleted, kIconInformation);
}

void clsBackupDlg::OnBurnTick()
{
    if (!m_worker.Busy()) {
        EndJob();
        return;
    }
    if (!m_jobDisc)
        return; // the copy's own timer serves it
    // The first tick only opens the progress window; the engine is asked for its status from the
    // second tick on.
    if (!m_pProgress) {
        m_pProgress = std::make_unique<CBackupProgress>("Backup.....", this);
        m_pProgress->show();
        return;
    }
    if (m_pProgress->m_bCancel) {
        // The worker is joined only after the engine accepted the abort, since otherwise the
        // dialog would hang until the burn was over.
        if (m_pBurnDll->AbortBurnProcess(m_hBurnEngine) != burn::kBurnSuccess)
            return; // tried again at the next tick
        m_worker.Join();
        m_bBurnOk.store(0);
        m_timer1000->Stop();
        m_pProgress.reset();
        m_nBackupProgress = 0;
        m_bIdle = true;
        RefreshCameraList();
        return;
    }
    // The engine fills a block of fixed size whose first four bytes are the percentage. The block
    // is cleared each time, so a call that writes nothing shows 0 and not an old value.
    m_pBurnStatus.assign(burn::kBurnStatusSize, 0);
    m_pBurnDll->BurnStatus(m_hBurnEngine, m_pBurnStatus.data());
    int32_t percent = 0;
    std::memcpy(&percent, m_pBurnStatus.data(), sizeof percent);
    m_nBackupProgress = percent;
    m_pProgress->SetProgress(percent);
}

// The timers stop first so that no tick sees a half-ended job. The worker is told to cancel before
// the join, which would otherwise wait for the whole copy.
void clsBackupDlg::CancelCopy()
{
    m_timer1000->Stop();
    m_timer1001->Stop();
    m_pProgress.reset();
    m_nBackupProgress = 0;
    m_worker.CancelCopy();
    m_worker.Join();
    m_bEnCameras = m_bEnHours = m_bEnPath = m_bEnSave = m_bIdle = m_bEnCopyViewer = true;
    // Sets the m_bEn flags anew from the lists, so of the values above only m_bIdle lasts.
    RefreshCameraList();
}

void clsBackupDlg::OnCopyTick()
{
    if (!m_worker.Busy()) {
        EndJob();
        return;
    }
    if (!m_pProgress) {
        m_pProgress = std::make_unique<CBackupProgress>("Backup.....", this);
        m_pProgress->show();
        return;
    }
    if (m_pProgress->m_bCancel) {
        CancelCopy();
        return;
    }
    // The copy reports no percentage, so the bar is an estimate that grows by a step based on the
    // total size. With a step of 5, 97 goes to 100 and waits there until the worker ends.
    if (m_nBackupProgress < 100) {
        m_nBackupProgress = std::min(100, m_nBackupProgress + ProgressStep(m_nTotalThousands));
        m_pProgress->SetProgress(m_nBackupProgress);
    }
}

void clsBackupDlg::OnFormat()
{
    if (!m_pBurnDll->IsBound() || m_hBurnEngine == 0)
        return;
    // Disabled directly, leaving the m_bEn flags alone, so that OnFormatTick can bring the
    // controls back with the selection intact.
    for (QWidget* w : std::initializer_list<QWidget*>{m_cameraLabel, m_hourLabel, m_pathLabel, m_cameras, m_hours,
                                                      m_path, m_browse, m_save, m_formatRw, m_formatRam, m_close,
                                                      m_copyViewer, m_autorun, m_date})
        w->setEnabled(false);
    m_bIdle = false;
    if (m_worker.StartFormat())
        m_timer1003->Start(1000);
}

// Opens the window and reads the status in the same tick, unlike the burn. The window's cancel
// flag is not looked at: a format runs to its end.
void clsBackupDlg::OnFormatTick()
{
    if (!m_pProgress) {
        m_pProgress = std::make_unique<CBackupProgress>("Format.....", this);
        m_pProgress->show();
    }
    if (m_worker.Formatting()) {
        m_pFormatStatus.assign(burn::kFormatStatusSize, 0);
        m_pBurnDll->GetFormatStatus(m_hBurnEngine, m_pFormatStatus.data());
        int32_t percent = 0;
        std::memcpy(&percent, m_pFormatStatus.data(), sizeof percent);
        m_nBackupProgress = percent;
        m_pProgress->SetProgress(percent);
        return;
    }
    m_worker.Join();
    m_timer1003->Stop();
    m_pProgress.reset();
    m_nBackupProgress = 0;
    m_bIdle = true;
    // The lists were not touched by formatting, so the flags follow from their counts. m_bEnSave
    // still holds its value from before and needs no change.
    m_bEnCameras = m_cameras->count() > 0;
    m_bEnHours = m_bEnPath = m_hours->count() > 0;
    UpdateControls();
}

// Asking to show a calendar that is already open closes it, so the same click area opens and shuts
// it.
void clsBackupDlg::ShowCalendar(bool show)
{
    m_popupCal->setSelectedDate(m_date->date());
    if (!show || m_popupCal->isVisible()) {
        m_popupCal->hide();
        return;
    }
    // The marks are updated before showing, as recordings may have been added since the last time.
    m_popupCal->UpdateDayMarks();
    const QPoint at = mapToGlobal(QPoint(23, 79));
    m_popupCal->setGeometry(at.x(), at.y(), 189, 141);
    m_popupCal->show();
}

bool clsBackupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_date && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // In a field 200 pixels wide, clicks beyond x = 172 open the calendar. Returning true
        // keeps such a click from the date field, which would otherwise act on it too; other
        // clicks close the calendar and pass through.
        if (mouse->button() == Qt::LeftButton && mouse->position().x() > m_date->width() - kCalendarHotWidth) {
            ShowCalendar(true);
            return true;
        }
        ShowCalendar(false);
    }
    return QDialog::eventFilter(watched, event);
}

void clsBackupDlg::OnCancel()
{
    // Refused during a job, because the worker still needs the engine that is shut down below.
    if (!m_bIdle)
        return;
    if (m_ctx.closed)
        m_ctx.closed();
    m_popupCal->hide();
    // Puts back the destination chosen at setup, so a path picked in this session is not carried
    // over.
    m_path->setText(QString::fromStdString(m_strInitialDest));
    m_autorun->setEnabled(false);
    ShutdownBurnEngine(*this);
    m_nBurners = 0;
    hide();
}

// Qt calls this for the Escape key; without it the dialog would hide during a job and leave the
// engine open.
void clsBackupDlg::reject()
{
    OnCancel();
}

void clsBackupDlg::closeEvent(QCloseEvent* event)
{
    // The event is refused so that OnCancel alone decides whether the dialog hides.
    event->ignore();
    OnCancel();
}

int64_t clsBackupDlg::InitBurnEngine(const std::string& drive)
{
    return CheckDiscMedia(*m_pBurnDll, m_ctx.prompter, drive, m_bMediaReady);
}

} // namespace qarn::exporting
