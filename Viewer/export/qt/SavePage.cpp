/*
 * Holds the state and the steps that the export pages share. Showing a page sets up a burner
 * engine in m_burn, and hiding it gives the engine back unless an export or a format still uses
 * it. m_destPath is the real destination, from which the burner and the format button are chosen;
 * the text box only mirrors it. RunExport passes a page's work to an ExportRunner and adds the
 * disc callbacks, and PauseThenEnable unlocks the page some time after the end. A format runs on a
 * worker of its own, whose end is queued back to the page.
 */
#include "Viewer/export/qt/SavePage.h"

#include "Platform/DeviceWatcher.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/DirDialog.h"
#include "Viewer/export/qt/BrowseButton.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cctype>

namespace qarn::exportqt {

using namespace qarn::exporting;

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsCdRom(const std::string& root)
{
    return platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom;
}

// Where a burn reports its end: the export waits for the burn itself.
class QuietPoster : public IBackupPoster {
public:
    void PostBackupMessage(uint32_t) override {}
};

} // namespace

SavePage::SavePage(SavePageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_cameras(new QComboBox(this)),
      m_destination(new QLineEdit(this)), m_browse(MakeBrowseButton(this)),
      m_format(new QPushButton("   Format CD RW/DVD RW", this)), m_start(new QPushButton("Start Copying", this)),
      m_pause(new QTimer(this))
{
    // The list shows numbers from 1 while its index is the channel from 0: item "5" is channel 4.
    for (int c = 1; c <= m_services.channels.ChannelCount(); ++c)
        m_cameras->addItem(QString::number(c));
    m_destination->setReadOnly(true);
    m_format->setEnabled(false);
    m_start->setDefault(true);
    m_browse->setObjectName("browse");
    // The controls carry their dialog ids as names (the test agent finds them so).
    m_cameras->setObjectName(QString::number(kCameraId));
    m_destination->setObjectName(QString::number(kDestinationId));
    m_format->setObjectName(QString::number(kFormatId));
    m_start->setObjectName(QString::number(kStartId));
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_browse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pause, &QTimer::timeout, this, [this] {
        // EnableControls turns the format button on without asking for a disc, so the media rule
        // has to come second.
        EnableControls(true);
        FormatButtonForMedia();
    });
    connect(m_format, &QPushButton::clicked, this, [this] { OnFormatDisc(); });
    m_burn.m_pBurnDll = m_services.burnDll;
}

// Both workers go before the engine is shut down, because their work uses m_burn.
SavePage::~SavePage()
{
    m_runner.reset();
    m_formatWorker.reset();
    ReleaseBurnEngine();
}

// The sheet's current tab is the active page: it holds a burner engine
// while it is shown and gives it back when another tab (or nothing) is.
void SavePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is minimised or
    // restored; they are no change of tab and leave the engine alone.
    if (!event->spontaneous())
        InitBurnEngine();
}

void SavePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !Exporting() && !Formatting())
        ReleaseBurnEngine();
}

// Returns true when an engine is already held or a burner has just been made active. On the other
// paths a destination is still chosen, so the page can be used without a burner.
bool SavePage::InitBurnEngine()
{
    if (!m_services.burnDll) {
        PickDefaultDestination();
        return false;
    }
    if (m_burn.m_hBurnEngine != 0)
        return true; // already set up for this activation
    // Stands as the destination until a disc drive is found below.
    SetDestination("A:\\");
    const BurnerSetup setup = SetupBurnEngine(m_burn, m_services.prompter, {});
    if (setup != BurnerSetup::Ready) {
        // While this is false, OnBrowse changes the destination without selecting a burner.
        m_burnerListValid = false;
        // A library that answered but listed no burner: the first CD-ROM drive.
        if (setup == BurnerSetup::NoBurners || !m_burn.m_pBurnStatus.empty())
            PickDefaultDestination();
        if (DestinationIsDiscRoot())
            ApplyFormatRule();
        return false;
    }
    m_burnerListValid = true;
    const std::vector<std::string> roots = m_burn.BurnerRoots();
    // The first listed root that is a CD-ROM drive wins. Empty entries are skipped but still count
    // in m_nBurners, which is the size of the whole list.
    for (const std::string& entry : roots) {
        if (entry.empty())
            continue;
        m_nBurners = roots.size();
        const std::string root = Upper(entry);
        if (IsCdRom(root)) {
            SetDestination(root);
            ApplyFormatRule();
            break;
        }
    }
    // Picked after the loop, because the index is looked up from the destination just set.
    const int32_t index = PickBurner(m_burn, m_destPath, m_nBurners);
    return m_services.burnDll->SetActiveBurner(m_burn.m_hBurnEngine, index) == burn::kBurnSuccess;
}

void SavePage::ReleaseBurnEngine()
{
    ShutdownBurnEngine(m_burn);
    m_nBurners = 0;
}

// True for the bare root in either case, with or without the backslash: "d:" and "D:\" match on a
// CD-ROM drive, "D:\Clips" does not. A path without a drive letter and colon, such as a network
// path, fails the first test.
bool SavePage::DestinationIsDiscRoot() const
{
    if (m_destPath.size() < 2 || m_destPath[1] != ':')
        return false;
    const std::string root = Upper(m_destPath.substr(0, 1)) + ":\\";
    return (Upper(m_destPath) == root || Upper(m_destPath) == root.substr(0, 2)) && IsCdRom(root);
}

// Looks only at the variant; the callers make sure first that the destination is a disc drive.
void SavePage::ApplyFormatRule()
{
    m_format->setEnabled(!m_services.retailVariant);
}

// Without a sheet, or without a disc reported to it, the button is off.
void SavePage::FormatButtonForMedia()
{
    m_format->setEnabled(m_sheet && m_sheet->MediaPresent() && !m_services.retailVariant);
}

int64_t SavePage::GetDiscFreeSpace()
{
    // Only the drive letter counts here, so a folder such as "D:\Clips" also asks for the disc's
    // space.
    if (m_destPath.empty() || !IsCdRom(m_destPath.substr(0, 1) + ":\\"))
        return 0;
    int64_t kb = 0;
    QueryMediaKb(m_burn, kb); // a failed query leaves 0
    return kb;
}

bool SavePage::BurnStaged(platform::Prompter& prompter, const std::vector<std::string>& staged,
                          const std::vector<std::string>& targets)
{
    BackupJob job;
    job.mode = BackupMode::Burn;
    job.sources = staged;
    job.destinations = targets;
    job.keepAutorun1 = false;
    job.keepAutorun2 = false;
    // Declared before the worker that refers to it, so it is destroyed after it.
    QuietPoster poster;
    BackupWorker worker(m_burn, prompter, poster);
    return worker.RunHere(std::move(job));
}

// The sheet is told as well, because FormatButtonForMedia later asks it whether a disc is present.
// Other events change nothing.
void SavePage::OnDeviceChange(uint32_t event)
{
    if (event == platform::DBT_DEVICEREMOVECOMPLETE) {
        m_format->setEnabled(false);
        if (m_sheet)
            m_sheet->SetMediaPresent(false);
    } else if (event == platform::DBT_DEVICEARRIVAL) {
        m_format->setEnabled(!m_services.retailVariant);
        if (m_sheet)
            m_sheet->SetMediaPresent(true);
    }
}

void SavePage::OnFormatDisc()
{
    if (!m_formatWorker)
        m_formatWorker = std::make_unique<BackupWorker>(m_burn, m_services.prompter, static_cast<IBackupPoster&>(*this));
    // Must be saved before the next line disables Start, since it is the only record of whether
    // the camera allowed copying.
    m_startWasEnabled = m_start->isEnabled();
    m_start->setEnabled(false);
    EnableControls(false);
    // If the format does not start, no end message will unlock the page, so it is done here.
    // EnableControls also enables Start, hence the restore after it.
    if (!m_formatWorker->StartFormat()) {
        EnableControls(true);
        m_start->setEnabled(m_startWasEnabled);
        return;
    }
    FormatStarted();
}

void SavePage::PostBackupMessage(uint32_t message)
{
    if (message != kBackupDone)
        return;
    // Queued so that the widgets are touched on the page's own thread and not on the caller's.
    // With the page as context, Qt drops the call if the page is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_formatWorker)
                m_formatWorker->Join();
            FormatEnded();
            EnableControls(true);
            // Comes after EnableControls, which would have turned the button on again. Start is
            // likewise switched off once more if it was off before the format.
            m_format->setEnabled(false);
            if (!m_startWasEnabled)
                m_start->setEnabled(false);
        },
        Qt::QueuedConnection);
}

// The pause counts as busy, because the controls are still locked then; a format is not included.
bool SavePage::Busy() const
{
    return (m_runner && m_runner->Running()) || m_pause->isActive();
}

void SavePage::SetDestination(const std::string& path)
{
    m_destPath = path;
    m_destination->setText(QString::fromStdString(path));
}

void SavePage::PlaceFrameAndButtons(QWidget* frame)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_format);
    buttons->addStretch();
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void SavePage::PickDefaultDestination()
{
    SetDestination("A:\\");
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom) {
            SetDestination(root);
            return;
        }
    }
}

bool SavePage::OnBrowse()
{
    exporting::CDirDialog picker;
    picker.m_strCaption = "Please select the path to save the file";
    picker.m_strPrompt = "Select a folder to save.";
    picker.m_strStartFolder = m_destination->text().toStdString();
    picker.m_acceptedRoots = m_services.backupRoots;
    picker.BuildDriveList(1);
    if (!picker.DoBrowse(m_services.prompter))
        return false;
    const std::string previous = m_destPath;
    // Set ahead of the text box, because DestinationIsDiscRoot and PickBurner work from
    // m_destPath. The box follows only when the burner has accepted the change.
    m_destPath = picker.m_strPath;
    if (DestinationIsDiscRoot()) {
        ApplyFormatRule();
        const int32_t index = PickBurner(m_burn, m_destPath, m_nBurners);
        if (m_burnerListValid && m_services.burnDll &&
            m_services.burnDll->SetActiveBurner(m_burn.m_hBurnEngine, index) != burn::kBurnSuccess) {
            m_destPath = previous; // the burner stays the one the box names
            return false;
        }
    } else {
        m_format->setEnabled(false);
    }
    SetDestination(m_destPath);
    return true;
}

// Derived pages call this first and then treat their own fields.
void SavePage::EnableControls(bool enable)
{
    for (QWidget* w : {static_cast<QWidget*>(m_cameras), static_cast<QWidget*>(m_destination),
                       static_cast<QWidget*>(m_browse), static_cast<QWidget*>(m_start)})
        w->setEnabled(enable);
    m_format->setEnabled(enable && !m_services.retailVariant);
    if (m_sheet)
        m_sheet->EnableSheet(enable);
}

// Replaces m_save and the runner, so it must not be called while an export runs; the pages lock
// Start before they call it.
void SavePage::RunExport(int mode, std::function<exporting::ExportResult(exporting::CPartialSave&)> run,
                         ExportCallbacks callbacks, std::function<void(exporting::ExportResult)> finished)
{
    m_save = std::make_unique<exporting::CPartialSave>();
    callbacks.discFreeKilobytes = [this] { return GetDiscFreeSpace(); };
    callbacks.burnStaged = [this](platform::Prompter& prompter, const std::vector<std::string>& staged,
                                  const std::vector<std::string>& targets) {
        return BurnStaged(prompter, staged, targets);
    };
    callbacks.finished = std::move(finished);
    m_runner = std::make_unique<ExportRunner>(m_services.prompter, std::move(callbacks));
    // Attach, run and Close happen in this order inside the runner's job, and the result is kept
    // across Close.
    m_runner->Start([this, mode, run = std::move(run)](exporting::IExportPage& page) {
        m_save->Attach(&page, mode);
        const exporting::ExportResult r = run(*m_save);
        m_save->Close();
        return r;
    });
}

void SavePage::PauseThenEnable()
{
    // Starting an active timer restarts it, so the full pause counts from the last call.
    m_pause->start();
}

int SavePage::ShowMessage(const std::string& text, unsigned style)
{
    return m_services.prompter.MessageBox(text, "Viewer", style);
}

std::string SavePage::TargetPattern() const
{
    // The separator is added only where it is missing: "D:" and "D:\" give the same pattern. The
    // quoted fields are returned unexpanded.
    std::string path = m_destPath;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + "QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";
}

} // namespace qarn::exportqt
