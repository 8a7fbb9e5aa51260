/*
 * Lets the operator list cameras with time spans, estimates the room their recordings need, and
 * copies them to a disc, drive or folder. A changed list is estimated on an ExportRunner's worker;
 * Start Backup prepares the files on such a worker too, then hands them to a BackupWorker. Results
 * come back in m_estimate and m_prepared, read only once the worker is joined. The flags m_copying
 * and m_formatting, cleared by a posted message, tell the one-second timers to finish the run.
 * Most controls stay disabled meanwhile.
 */
#include "Viewer/export/qt/OwnFormatPage.h"

#include "Platform/DeviceWatcher.h"
#include "Platform/Volumes.h"
#include "Viewer/lang/Language.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/DirDialog.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "Viewer/skin/dialogs/Processing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace qarn::exportqt {

using namespace exporting;

namespace {

constexpr const char* kNetwork = "Network...";
constexpr unsigned kInformation = 0x40;

std::string ChannelName(int camera)
{
    return "Camera " + std::to_string(camera + 1);
}

// Seconds are left out, so a span counts in whole minutes.
CopyDateTime FromControls(const QDateEdit& date, const QTimeEdit& time)
{
    const QDate d = date.date();
    const QTime t = time.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute()};
}

void ToControls(const CopyDateTime& at, QDateEdit& date, QTimeEdit& time)
{
    date.setDate(QDate(at.year, at.month, at.day));
    time.setTime(QTime(at.hour, at.minute));
}

bool IsDiscLocation(const std::string& location)
{
    // Only the drive decides, so a folder such as "E:\Backup" is judged by "E:". The "Network..."
    // line and network paths have no colon in second place and are no disc.
    return location.size() >= 2 && location[1] == ':' &&
           platform::Volumes::Instance().GetDriveType(location.substr(0, 2)) == platform::DriveType::CdRom;
}

// A burner status record (burn or format) read by `read` into `record`:
// its first word is the percentage done, taken into `percent` when the
// call succeeds.
template <typename Read>
void StatusPercent(std::vector<uint8_t>& record, size_t size, int& percent, Read read)
{
    record.assign(size, 0);
    // A failed call leaves the percentage as it was, so the bar keeps its place instead of
    // dropping to 0.
    if (read(record.data()) != burn::kBurnSuccess)
        return;
    int32_t done = 0;
    std::memcpy(&done, record.data(), sizeof done);
    // A reading outside the bar's range is pulled in: 130 becomes 100, -1 becomes 0.
    percent = std::clamp<int>(done, 0, 100);
}

} // namespace

CNorvatFileFormat::CNorvatFileFormat(ISaveChannels& channels, platform::Prompter& prompter, QWidget* parent,
                                     CBurnEngineDll* burnDll, bool retailVariant)
    : QWidget(parent)
    , m_channels(channels)
    , m_prompter(prompter)
    , m_timer(new QTimer(this))
    , m_raiseTimer(new QTimer(this))
    , m_formatTimer(new QTimer(this))
{
    m_base.m_pBurnDll = burnDll;
    m_retailVariant = retailVariant;
    auto* cameraBox = new QGroupBox("Cameras", this);
    auto* cameraGrid = new QGridLayout(cameraBox);
    const int channelCount = std::clamp(m_channels.ChannelCount(), 0, kCopyCameras);
    // A box is made for each possible camera, so m_cameras has no null entries; those from
    // channelCount on are only hidden. They fill the grid eight to a column: index 9 lands in row
    // 1 of the second column.
    for (int i = 0; i < kCopyCameras; ++i) {
        m_cameras[static_cast<size_t>(i)] = new QCheckBox(QString::fromStdString(ChannelName(i)), cameraBox);
        cameraGrid->addWidget(m_cameras[static_cast<size_t>(i)], i % 8, i / 8);
        m_cameras[static_cast<size_t>(i)]->setVisible(i < channelCount);
        // The cameras the view shows are ticked to begin with.
        m_cameras[static_cast<size_t>(i)]->setChecked(i < channelCount && m_channels.IsOpen(i));
    }
    m_allCameras = new QCheckBox("All Cameras", cameraBox);
    cameraGrid->addWidget(m_allCameras, 8, 0, 1, 2);
    cameraGrid->setRowStretch(9, 1); // the boxes stay at the top

    m_startDate = new QDateEdit(this);
    m_startTime = new QTimeEdit(this);
    m_endDate = new QDateEdit(this);
    m_endTime = new QTimeEdit(this);
    for (QDateEdit* d : {m_startDate, m_endDate}) {
        d->setDisplayFormat("MM/dd/yyyy");
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {m_startTime, m_endTime})
        t->setDisplayFormat("HH:mm");
    m_add = new QPushButton("ADD", this);
    m_remove = new QPushButton("Remove", this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumWidth(m_list->fontMetrics().horizontalAdvance("Camera 32: 01/05/2024 10:00 - 01/05/2024 11:00") + 24);
    m_required = new QLabel("0", this);
    m_available = new QLabel("0", this);
    m_locations = new QComboBox(this);
    m_start = new QPushButton("Start Backup", this);
    m_format = new QPushButton("Format CD or DVD", this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_percent = new QLabel("0", this);

    // The dialog's control ids name the controls (the program's test agent
    // finds them so).
    for (auto [widget, id] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {m_startDate, "1380"}, {m_startTime, "1406"}, {m_endDate, "1351"}, {m_endTime, "1407"},
             {m_list, "1389"}, {m_locations, "1393"}, {m_progress, "1401"}, {m_required, "1404"},
             {m_available, "1405"}, {m_percent, "1408"}})
        widget->setObjectName(id);

    auto* span = new QGridLayout;
    span->addWidget(new QLabel("Start", this), 0, 0);
    span->addWidget(m_startDate, 0, 1);
    span->addWidget(m_startTime, 0, 2);
    span->addWidget(new QLabel("End", this), 1, 0);
    span->addWidget(m_endDate, 1, 1);
    span->addWidget(m_endTime, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel("Required (MB)", this), 0, 0);
    sizes->addWidget(m_required, 0, 1);
    sizes->addWidget(new QLabel("Available (MB)", this), 1, 0);
    sizes->addWidget(m_available, 1, 1);
    sizes->addWidget(new QLabel("Location", this), 2, 0);
    sizes->addWidget(m_locations, 2, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(span);
    right->addLayout(buttons);
    right->addWidget(m_list, 1);
    right->addLayout(sizes);
    auto* run = new QHBoxLayout;
    run->addWidget(m_start);
    run->addWidget(m_format);
    right->addLayout(run);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_percent);
    right->addLayout(progress);
    auto* page = new QHBoxLayout(this);
    page->addWidget(cameraBox);
    page->addLayout(right, 1);

    // The opening span: around the time the view shows.
    const std::time_t nowSeconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&nowSeconds, &local);
    const CopyDateTime now{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
    CopyDateTime view = now;
    int viewSecond = local.tm_sec;
    const int selected = std::clamp(m_channels.SelectedChannel(), 0, std::max(channelCount - 1, 0));
    if (channelCount > 0 && m_channels.IsOpen(selected)) {
        int h = 0, m = 0, s = 0, ms = 0, repeated = 0;
        SplitTimeValue(m_channels.DisplayTime(selected), h, m, s, ms, repeated);
        view.hour = h;
        view.minute = m;
        viewSecond = s;
        // The day is the day folder of the channel's recordings.
        const std::vector<RecordingFile> files = m_channels.Files(selected);
        int y = 0, mo = 0, d = 0;
        if (!files.empty()) {
            const std::string& path = files.front().path;
            const size_t slash = path.find_last_of('\\');
            // Takes the name of the folder holding the first file: in "E:\20240105\a.dat" the last
            // backslash is before "a.dat" and the one before it precedes "20240105", which reads
            // as year 2024, month 1, day 5.
            const size_t folder = slash == std::string::npos ? std::string::npos : path.rfind('\\', slash - 1);
            if (folder != std::string::npos &&
                std::sscanf(path.c_str() + folder + 1, "%4d%2d%2d", &y, &mo, &d) == 3)
                view.year = y, view.month = mo, view.day = d;
        }
    }
    const CopySpan opening = DefaultCopySpan(view, viewSecond, now, local.tm_sec);
    ToControls(opening.start, *m_startDate, *m_startTime);
    ToControls(opening.end, *m_endDate, *m_endTime);

    BuildLocations();
    m_start->setEnabled(false);
    m_remove->setEnabled(false);
    m_format->setEnabled(false); // enabled while a disc burner is chosen
    // Selecting an entry in code does not emit the box's activated signal, so the first location's
    // space has to be asked for here.
    UpdateAvailable();

    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartBackup(); });
    connect(m_format, &QPushButton::clicked, this, [this] { OnFormat(); });
    connect(m_locations, &QComboBox::activated, this, [this](int index) { OnLocationChosen(index); });
    connect(m_allCameras, &QCheckBox::toggled, this, [this, channelCount](bool on) {
        // Hidden boxes are left alone, so "All Cameras" ticks just those the system has.
        for (int i = 0; i < channelCount; ++i)
            m_cameras[static_cast<size_t>(i)]->setChecked(on);
        m_add->setEnabled(true);
    });
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_raiseTimer->setInterval(1000);
    connect(m_raiseTimer, &QTimer::timeout, this, [this] { OnRaiseTimer(); });
    m_formatTimer->setInterval(1000);
    connect(m_formatTimer, &QTimer::timeout, this, [this] { OnFormatTimer(); });
    // With formatting locked the operator is reminded to insert a disc
    // unless the burner already holds one.
    if (m_retailVariant)
        QTimer::singleShot(700, this, [this] {
            // A page that has been shown by now has run UpdateAvailable, which sets this flag when
            // the location is a disc.
            if (!m_mediaPresent)
                Say("Please Insert CD");
        });
}

// The order matters: both workers are ended first, because they use the page's members and the
// burner binding. Only then may the engine be shut down and the staged files be removed.
CNorvatFileFormat::~CNorvatFileFormat()
{
    m_runner.reset();
    m_processing.reset();
    m_worker.reset();
    ShutdownBurnEngine(m_base);
    CleanStagingRoot();
}

QString CNorvatFileFormat::RequiredText() const
{
    return m_required->text();
}

QString CNorvatFileFormat::AvailableText() const
{
    return m_available->text();
}

// The timers count as well as the flags. After a worker's message clears its flag, the run is over
// only when the next tick has tidied up and stopped the timer, and no new run may start in
// between.
bool CNorvatFileFormat::Busy() const
{
    return (m_runner && m_runner->Running()) || m_copying || m_formatting || m_timer->isActive() ||
           m_formatTimer->isActive();
}

void CNorvatFileFormat::BuildLocations()
{
    // Rebuilding the list would otherwise send change signals for each step.
    const QSignalBlocker block(m_locations);
    m_locations->clear();
    const auto& volumes = platform::Volumes::Instance();
    // The burners' drives, then the removable drives, then a folder of the
    // network.
    for (auto wanted : {platform::DriveType::CdRom, platform::DriveType::Removable})
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string root = std::string(1, letter) + ":\\";
            if (volumes.GetDriveType(root) == wanted)
                m_locations->addItem(QString::fromStdString(root));
        }
    m_locations->addItem(kNetwork);
    // With no disc or removable drive present, the first line is the network entry itself, which
    // OnStartBackup refuses until a folder is picked.
    m_locations->setCurrentIndex(0);
}

void CNorvatFileFormat::OnLocationChosen(int index)
{
    if (m_locations->itemText(index) == kNetwork) {
        CDirDialog picker;
        picker.m_strCaption = "CD Backup";
        picker.m_strPrompt = "Select a folder to save.";
        picker.m_strStartFolder = "C:\\";
        picker.BuildDriveList(1);
        const QSignalBlocker block(m_locations);
        if (picker.DoBrowse(m_prompter)) {
            std::string folder = picker.m_strPath;
            // Gives the folder the same closing backslash that the drive roots in the list have.
            if (folder.empty() || folder.back() != '\\')
                folder += '\\';
            // Inserted at the network line's own place, which pushes that line down by one, so
            // another folder can still be picked later. A cancelled picker goes back to the first
            // location, so the network line does not stay selected.
            m_locations->insertItem(index, QString::fromStdString(folder));
            m_locations->setCurrentIndex(index);
        } else {
            m_locations->setCurrentIndex(0);
        }
    }
    UpdateAvailable();
}

// The sheet's current tab holds the burner's engine; another tab (or none)
// gives it back unless a copy or a format still uses it.
void CNorvatFileFormat::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when the window is restored, and do not
    // mean a change of tab. The engine is set up before UpdateAvailable, which needs it to ask for
    // a disc's space.
    if (!event->spontaneous() && m_base.m_pBurnDll && !BurnerReady())
        SetupBurnEngine(m_base, m_prompter, {});
    UpdateAvailable();
}

void CNorvatFileFormat::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !Busy() && !m_copying && !m_formatting)
        ShutdownBurnEngine(m_base);
}

// Refreshes the space shown for the chosen location and decides the format button. The text
// matters beyond display, because OnStartBackup compares it with the required size.
void CNorvatFileFormat::UpdateAvailable()
{
    const std::string location = m_locations->currentText().toStdString();
    int64_t kb = 0;
    // The engine is queried only if it is ready; the network line is no folder yet and keeps 0.
    if (IsDiscLocation(location)) {
        // A disc's room is the burner's; without its engine the page knows none.
        m_mediaPresent = BurnerReady() && QueryMediaKb(m_base, kb); // a failed query leaves 0
    } else if (location != kNetwork) {
        kb = FreeKilobytes(platform::Volumes::Instance(), location);
    }
    m_available->setText(QString::fromStdString(exporting::AvailableText(kb)));
    // This is the one place that enables the button: it needs a disc location, a ready engine, a
    // page that allows formatting, and no run under way.
    m_format->setEnabled(IsDiscLocation(location) && BurnerReady() && !m_retailVariant && !m_copying &&
                         !m_formatting);
}

void CNorvatFileFormat::OnDeviceChange(uint32_t event)
{
    // Any removal shows 0, whichever drive is chosen. An arrival asks again, but not during a run,
    // when the worker may be using the engine.
    if (event == platform::DBT_DEVICEREMOVECOMPLETE) {
        m_format->setEnabled(false);
        m_available->setText("0");
    } else if (event == platform::DBT_DEVICEARRIVAL && !Busy() && !m_formatting) {
        UpdateAvailable();
    }
}

void CNorvatFileFormat::OnFormat()
{
    if (Busy())
        return;
    if (m_locations->currentText().isEmpty()) {
        Say("Please select the CD or DVD drive to Format");
        return;
    }
    // Without the burner's engine there is nothing to format with.
    if (!BurnerReady())
        return;
    // Made at first use and kept, as formats and copies share the one worker.
    if (!m_worker)
        m_worker = std::make_unique<BackupWorker>(m_base, m_prompter, *this);
    EnableControls(false);
    EnableSheet(false);
    m_formatting = true;
    m_progressValue = 0;
    // The flag is already set here, so a message posted by the worker is taken as the end of a
    // format. If nothing was started no message can be counted on, and the controls are given back
    // at once.
    if (!m_worker->StartFormat()) {
        m_formatting = false;
        EnableControls(true);
        EnableSheet(true);
        UpdateAvailable();
        return;
    }
    // The format's end (its text, "Format Completed" or why it failed, is
    // the worker's) comes as a posted message; the timer shows its progress.
    m_formatTimer->start();
}

void CNorvatFileFormat::OnFormatTimer()
{
    if (m_formatting && BurnerReady() && m_base.m_pBurnDll) {
        const CBurnEngineDll& dll = *m_base.m_pBurnDll;
        StatusPercent(m_base.m_pFormatStatus, burn::kFormatStatusSize, m_progressValue,
                      [&](void* record) { return dll.GetFormatStatus(m_base.m_hBurnEngine, record); });
    } else if (!m_formatting) {
        // The posted message has cleared the flag, so this tick empties the bar and stops the
        // timer, after which Busy() no longer counts it.
        m_progressValue = 0;
        m_formatTimer->stop();
    }
    ShowProgress(m_progressValue);
}

void CNorvatFileFormat::OnAdd()
{
    const CopySpan span{FromControls(*m_startDate, *m_startTime), FromControls(*m_endDate, *m_endTime)};
    std::vector<int> checked;
    // Visibility is tested along with the tick, which keeps out the boxes beyond the channel
    // count.
    for (int i = 0; i < kCopyCameras; ++i)
        if (m_cameras[static_cast<size_t>(i)]->isVisible() && m_cameras[static_cast<size_t>(i)]->isChecked())
            checked.push_back(i);
    const AddOutcome outcome = AddPeriods(m_entries, m_cameraFlags, checked, span);
    if (outcome != AddOutcome::Added)
        Say(AddOutcomeText(outcome));
    // Without a valid span or a camera there is nothing to estimate; other outcomes go on to a new
    // estimate, even if they brought a message.
    if (outcome != AddOutcome::BadDuration && outcome != AddOutcome::NoCamera)
        Recompute();
}

void CNorvatFileFormat::OnRemove()
{
    std::vector<int> rows;
    for (QListWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->row(item));
    if (rows.empty())
        return;
    // Highest row first, so that an erase does not shift the rows still to come: with rows 1 and
    // 3, erasing 1 first would move entry 3 to 2. The rows serve as indexes into m_entries,
    // because EstimateEnded lists the entries in the same order.
    std::sort(rows.rbegin(), rows.rend());
    m_required->setText("0");
    m_start->setEnabled(false);
    for (int row : rows) {
        if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
            continue;
        if (const auto entry = ParseEntry(m_entries[static_cast<size_t>(row)])) {
            // AddPeriods works with these same flags, so an entry that goes must clear its
            // camera's flag along with the tick.
            m_cameraFlags[static_cast<size_t>(entry->camera)] = 0;
            m_cameras[static_cast<size_t>(entry->camera)]->setChecked(false);
        }
        m_entries.erase(m_entries.begin() + row);
    }
    Recompute();
}

// Reads the location box, so it must be called on the user-interface thread; the jobs take the
// finished setup by value.
OwnCopySetup CNorvatFileFormat::Setup() const
{
    OwnCopySetup setup;
    setup.volumes = &platform::Volumes::Instance();
    setup.stagingRoot = StagingRoot(*setup.volumes);
    // The drives this page has copied to, and the one it is about to copy
    // to, hold copies: gathering them again would copy recordings twice.
    setup.copyDrives = m_copyDrives;
    // Drives are kept as a string of letters, "EF" for E: and F:. A location without a drive
    // letter yields zero and adds nothing, and a letter already there is not repeated.
    if (const char drive = CopyDriveOf(m_locations->currentText().toStdString());
        drive && setup.copyDrives.find(drive) == std::string::npos)
        setup.copyDrives += drive;
    return setup;
}

// Starts the estimate over for the whole list. The visible list is cleared first and is filled
// again by EstimateEnded, once it is known which entries have recordings.
void CNorvatFileFormat::Recompute()
{
    m_list->clear();
    m_required->setText("0");
    if (m_entries.empty()) {
        m_start->setEnabled(false);
        m_remove->setEnabled(false);
        return;
    }
    EnableControls(false);
    const std::vector<std::string> entries = m_entries;
    // The worker gets its own copy of the entries and a setup made beforehand, so it touches no
    // control. It writes m_estimate, which is read only after the runner has joined the thread.
    RunGathering(
        [this, entries, setup = Setup()](IExportPage&, std::function<void(int)> progress) mutable {
            setup.progress = std::move(progress);
            m_estimate = EstimateOwnCopy(setup, entries);
        },
        [this] { EstimateEnded(); });
}

void CNorvatFileFormat::EstimateEnded()
{
    // Runs backwards so that erasing an entry leaves the lower indexes in step with hasData. An
    // index past the end of hasData counts as having no data.
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (i < m_estimate.hasData.size() && m_estimate.hasData[i])
            continue;
        const auto entry = ParseEntry(m_entries[i]);
        if (entry) {
            Say(NoDataText(entry->camera));
            m_cameras[static_cast<size_t>(entry->camera)]->setChecked(false);
            m_cameraFlags[static_cast<size_t>(entry->camera)] = 0;
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const std::string& text : m_entries)
        if (const auto entry = ParseEntry(text))
            m_list->addItem(QString::fromStdString(PeriodListLine(ChannelName(entry->camera), entry->span)));
    // "Required" stays 0 when no entry had anything to copy.
    if (!m_entries.empty())
        m_required->setText(QString::fromStdString(exporting::RequiredText(m_estimate.bytes)));
    EnableControls(true);
    if (m_estimate.wrongPassword)
        Say("Incorrect Password. Retry Again.");
}

// Runs a job behind the progress window, then calls finished on the user-interface thread. The job
// returns nothing through the runner; it leaves its result in a member for finished to read.
void CNorvatFileFormat::RunGathering(std::function<void(IExportPage&, std::function<void(int)> progress)> job,
                                     std::function<void()> finished)
{
    // The window speaks the user-interface language (English where its
    // table has no text).
    const auto strings =
        lang::StringTable::Load(lang::StringTableFolder(), lang::UiLanguage::FromProcessLocale().TableCode());
    m_processing = std::make_unique<CProcessing>(ProcessingTextsFor(strings), this);
    m_processing->show();
    ExportCallbacks callbacks;
    callbacks.progress = [this](int percent) {
        if (m_processing)
            m_processing->SetPos(percent);
    };
    callbacks.finished = [this, finished = std::move(finished)](ExportResult) {
        // Closed first, so the window is gone before finished shows any message.
        m_processing.reset();
        finished();
    };
    m_runner = std::make_unique<ExportRunner>(m_prompter, callbacks, this);
    // The job's progress passes through the page interface, which queues it for the window instead
    // of touching it from the worker.
    m_runner->Start([job = std::move(job)](IExportPage& page) {
        job(page, [&page](int percent) { page.SetProgress(percent); });
        return ExportResult(0);
    });
}

void CNorvatFileFormat::OnStartBackup()
{
    // Start Backup is disabled from the start of a run to its end; a click
    // that still reaches the page then starts nothing (the worker and the
    // lists belong to the run under way).
    if (Busy())
        return;
    const std::string location = m_locations->currentText().toStdString();
    if (location.empty() || location == kNetwork) {
        Say("Please select the CD or DVD drive to take backup");
        return;
    }
    const bool disc = IsDiscLocation(location);
    if (disc) {
        // Anything in the disc's root counts as a written disc, and the run is refused before the
        // burner is asked.
        if (!platform::Volumes::Instance().ListFolder(location + "*.*").empty()) {
            m_prompter.MessageBox("Can't Backup written CD. Please Insert new CD media.", "Viewer", platform::MB_OK);
            return;
        }
        if (!BurnerReady()) {
            Say("Please insert a CD.");
            return;
        }
    }
    if (m_entries.empty()) {
        Say("Please select data to be backed up");
        return;
    }
    // Compares the two numbers as displayed, so the decision matches what the operator sees.
    if (!EnoughSpace(m_available->text().toStdString(), m_required->text().toStdString())) {
        m_prompter.MessageBox(kNotEnoughSpace, kViewerCaption, platform::MB_OK);
        CleanStagingRoot();
        return;
    }
    EnableControls(false);
    EnableSheet(false);
    const std::string destination = RunDestination(location, disc);
    const std::vector<std::string> entries = m_entries;
    // Kept for RunPrepared and OnTimer, which run after this method has returned.
    m_preparedForDisc = disc;
    RunGathering(
        [this, entries, destination, disc, setup = Setup()](IExportPage& page,
                                                            std::function<void(int)> progress) mutable {
            // A cut of a protected recording asks its password; the page
            // keeps the passwords given.
            setup.mayCut = [this, &page](const std::string& path) {
                return CheckRecordingPassword(path, m_passwords, page.Prompter(), nullptr);
            };
            setup.progress = std::move(progress);
            m_prepared = PrepareOwnCopy(setup, entries, destination, disc);
        },
        [this] { RunPrepared(); });
}

// Second half of Start Backup, entered when the files are ready. A run that cannot go on must
// enable the controls and the sheet again here, as no timer is running yet to do it.
void CNorvatFileFormat::RunPrepared()
{
    if (m_prepared.wrongPassword)
        Say("Incorrect Password. Retry Again.");
    // Having nothing to copy ends the run as well, but only a failed preparation brings this
    // message.
    if (!m_prepared.ok || m_prepared.sources.empty()) {
        if (!m_prepared.ok)
            Say("Unable to prepare the files to copy.");
        CleanStagingRoot();
        EnableControls(true);
        EnableSheet(true);
        return;
    }
    // The copy is the backup's worker's.
    if (!m_worker)
        m_worker = std::make_unique<BackupWorker>(m_base, m_prompter, *this);
    BackupJob job;
    if (m_preparedForDisc)
        job.mode = BackupMode::Burn;
    job.sources = m_prepared.sources;
    job.destinations = m_prepared.destinations;
    // Remembered from here on, so later estimates leave this drive out. The location is still the
    // one chosen at the start, because its box has been disabled since.
    if (const char drive = CopyDriveOf(m_locations->currentText().toStdString());
        drive && m_copyDrives.find(drive) == std::string::npos)
        m_copyDrives += drive;
    // Set before the start, so that the worker's end message finds the run marked as a copy; a
    // start that fails takes it back.
    m_copying = true;
    m_progressValue = 0;
    if (!m_worker->Start(std::move(job))) {
        m_copying = false;
        EnableControls(true);
        EnableSheet(true);
        return;
    }
    m_timer->start();
    // Only copies to a drive or folder watch for a window to raise over; a burn does not.
    if (!m_preparedForDisc)
        m_raiseTimer->start();
}

// Queued, so the flags and controls change only on the user-interface thread, though the worker
// makes the call. Whatever its value, a message ends the run: a format is finished right here,
// while a copy only has its flag cleared and is finished by OnTimer.
void CNorvatFileFormat::PostBackupMessage(uint32_t message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (m_formatting && !m_copying) {
                // The format thread has ended.
                if (m_worker)
                    m_worker->Join();
                m_formatting = false;
                EnableControls(true);
                EnableSheet(true);
                // Must follow both the cleared flag and EnableControls, which leaves the format
                // button disabled; this call enables it again if a disc is still chosen.
                UpdateAvailable();
                return;
            }
            // After a failure the sheet is usable at once, without waiting for the next tick.
            if (message == kBackupFailed)
                EnableSheet(true);
            m_copying = false;
            CleanStagingRoot();
        },
        Qt::QueuedConnection);
}

void CNorvatFileFormat::OnTimer()
{
    if (m_copying) {
        if (m_preparedForDisc && BurnerReady() && m_base.m_pBurnDll) {
            // A burn's progress is the burner's.
            const CBurnEngineDll& dll = *m_base.m_pBurnDll;
            StatusPercent(m_base.m_pBurnStatus, burn::kBurnStatusSize, m_progressValue,
                          [&](void* record) { return dll.BurnStatus(m_base.m_hBurnEngine, record); });
        } else {
            // A copy's grows by a tenth a second, whatever its size.
            m_progressValue = std::min(m_progressValue + 10, 100);
        }
    } else {
        // Stopped before the message box below, so no further tick can enter this branch while the
        // box is open.
        m_timer->stop();
        m_raiseTimer->stop();
        // Joined before the result is read and the staged files are removed, as the worker may use
        // them to its end.
        if (m_worker)
            m_worker->Join();
        m_progressValue = 0;
        CleanStagingRoot();
        // Only success is announced from here.
        if (m_base.m_bBurnOk.load())
            m_prompter.MessageBox("Copying completed.", kViewerCaption, kInformation);
        EnableControls(true);
        EnableSheet(true);
    }
    ShowProgress(m_progressValue);
}

// A copy to a drive or folder: should a "Copying..." window come up over
// the sheet, the sheet is raised over it once.
void CNorvatFileFormat::OnRaiseTimer()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Copying...") {
            window()->raise();
            m_raiseTimer->stop();
            return;
        }
    }
}

void CNorvatFileFormat::ShowProgress(int percent)
{
    m_progress->setValue(percent);
    m_percent->setText(QString::number(percent));
}

// Start and Remove also need an entry in the list, so enabling the page with an empty list leaves
// both disabled.
void CNorvatFileFormat::EnableControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_allCameras, m_startDate, m_startTime, m_endDate, m_endTime,
                                                      m_add, m_list, m_locations})
        w->setEnabled(enable);
    for (QCheckBox* c : m_cameras)
        c->setEnabled(enable);
    m_start->setEnabled(enable && !m_entries.empty());
    m_remove->setEnabled(enable && !m_entries.empty());
    // Disabled in both directions; UpdateAvailable has to be called to bring it back.
    m_format->setEnabled(false);
}

void CNorvatFileFormat::EnableSheet(bool enable)
{
    // The page also works without a sheet around it, and then there is nothing to lock.
    if (m_sheet)
        m_sheet->EnableSheet(enable);
}

void CNorvatFileFormat::CleanStagingRoot()
{
    const auto& volumes = platform::Volumes::Instance();
    // A staging path that cannot be resolved leaves nothing to empty and is passed over.
    if (const auto root = volumes.ResolvePath(StagingRoot(volumes)))
        CleanStaging(*root);
}

int CNorvatFileFormat::Say(const std::string& text, unsigned style)
{
    return m_prompter.MessageBox(text, kViewerCaption, style);
}

} // namespace qarn::exportqt
