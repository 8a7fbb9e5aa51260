/*
 * Lets the user mark areas of a recorded picture, search a day or a single recording for motion
 * there, and replay, save or print the pictures. The constructor builds the controls and the
 * engine; Initialize loads the recordings and the skin and then sets m_ready, before which
 * handlers such as OnSearchAll do nothing. Handlers turn clicks into engine calls and switch
 * control groups off, and OnTimer switches controls on again when a run, play or jump ends.
 * m_newSearch, m_selected and the two pins carry the user's choices from one handler to the next.
 */
#include "Trovix/ui/DlgMsearch.h"

#include "Trovix/skin/TrovixBitmaps.h"
#include "Trovix/ui/ImageSaveObject.h"
#include "Trovix/ui/PicturePrint.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Trovix/ui/VideoWnd.h"
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"
#include "Viewer/skin/buttons/UIBnTrackLookTXT.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "Platform/KeyStore.h"
#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/SearchArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>

namespace qarn::trovix {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kDayMs = 24u * 3600u * 1000u;

// The pickers 4003 and 4004 are in none of these groups because their state also depends on the
// pins; EnableSettings handles them, and a pinned picker stays disabled when the settings come
// back.
const std::vector<int> kSettingsGroup = { 4025, 4020, 4034, 4010, 4022, 4023, 4011, 4027, 4026, 4021, 1, 4044 };
const std::vector<int> kResultsGroup = { 4012, 4018, 4015, 4016, 4019, 4017, 4013, 4006, 4032, 4029 };
const std::vector<int> kSearchGroup = { 4005, 4001, 4000 };

QTime TimeOfDay(uint32_t ms) { return QTime(0, 0).addMSecs(static_cast<int>(ms % kDayMs)); }
// Drops the milliseconds: 10:00:05.450 is 36005450 and gives 36005000, so picker times compare in
// whole seconds with m_dayStart and m_dayEnd.
uint32_t MsOfDay(const QTime& time) { return static_cast<uint32_t>(time.msecsSinceStartOfDay() / 1000 * 1000); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

CDlgMsearch::CDlgMsearch(const MsearchDialogParts& parts, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_parts(parts)
    , m_fixedKey(ReadFixedStreamKey(parts.machine))
    , m_questions(m_calls)
{
    setWindowTitle("Trovix");
    setWindowIcon(TrovixIcon());
    setFixedSize(kWidth, kHeight);
    BuildControls();
    // m_video is dereferenced here, so the controls must have been built first.
    m_engine = std::make_unique<CMsearchEngine>(
        SearchEngineParts { *this, *m_video, parts.decoders, parts.activator, parts.clock, m_fixedKey });
    connect(&m_clockTimer, &QTimer::timeout, this, &CDlgMsearch::OnClockTick);
    m_video->SetSaver([this](const HeldPicture& picture, const std::string& path, bool) {
        return SaveThroughImageObject(m_parts.activator, picture, path, [this](const std::string& text) {
            m_parts.prompter.MessageBox(text, TrovixString(5118), platform::MB_ICONERROR);
        });
    });
    m_video->SetPrinter([this](const HeldPicture& picture, const RecordingStamp& stamp, int camera,
                            const std::string& position) {
        // parts.choosePrinter, when given, replaces the prompter's dialog; a null printer means
        // none was chosen, and the print is reported as not done.
        std::unique_ptr<QPrinter> printer = m_parts.choosePrinter ? m_parts.choosePrinter() : ChosenPrinter();
        if (!printer)
            return false;
        printer->setDocName(QString::fromStdString(TrovixString(5118)));
        return PrintSearchPicture(*printer, picture, stamp, camera, position, m_parts.headerFolder);
    });
}

// The print dialog through the prompter: the chosen printer, or a PDF file.
std::unique_ptr<QPrinter> CDlgMsearch::ChosenPrinter()
{
    // A PDF file wins over a printer name; with both empty the QPrinter keeps its defaults. No
    // choice gives null.
    const std::optional<platform::PrinterChoice> choice = m_parts.prompter.ChoosePrinter();
    if (!choice)
        return nullptr;
    auto printer = std::make_unique<QPrinter>();
    if (!choice->pdfFile.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(choice->pdfFile));
    } else if (!choice->printerName.empty()) {
        printer->setPrinterName(QString::fromStdString(choice->printerName));
    }
    return printer;
}

CDlgMsearch::~CDlgMsearch()
{
    // CloseProgram leaves m_engine in place, so after a normal close StopThreads and Teardown run
    // a second time here and must bear it. The order is the same in both: questions closed,
    // threads stopped, then teardown.
    m_questions.Close();
    if (m_engine) {
        m_engine->StopThreads();
        m_engine->Teardown();
    }
}

QWidget* CDlgMsearch::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// Returns false when the day has no recordings or the skin fails to load; m_ready then stays false
// and the clock timer is not started.
bool CDlgMsearch::Initialize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
    m_engine->SetPrintWithoutPrinterCheck(true);
    const StartRequest& request = m_parts.request;
    DaySpan span;
    if (request.recordingPath.empty()) {
        span = m_engine->FindDayRecordings(platform::Volumes::Instance(), request.day, request.channel,
            request.handStartFolder ? request.startFolder : std::string());
        if (m_engine->FileList().Entries().empty()) {
            m_parts.prompter.MessageBox(TrovixString(3), TrovixString(5118), platform::MB_OK);
            m_engine->StopThreads();
            return false;
        }
    } else {
        span = m_engine->LoadRecordingFile(request.recordingPath);
    }
    if (!LoadSkin())
        return false;

    m_clockTimer.start(100);
    m_ready = true;

    const std::optional<uint32_t> noPrinter
        = m_parts.machine.GetDword("Software\\QarnTech\\FactoryDefault", "NoPrinter");
    platform::KeyStore user(platform::Hive::CurrentUser);
    user.SetDword("Trovix\\Password", "FilePwd", 0);
    if (noPrinter && *noPrinter != 0) {
        Control(4032)->hide();
        Control(4032)->setToolTip({});
    }

    m_newSearch = true;
    m_zoomOn = true;
    m_video->SetEditEnabled(false);
    m_firstTime = span.firstStart;
    m_lastTime = span.lastEnd;
    // m_firstTime and m_lastTime keep the exact milliseconds, m_dayStart and m_dayEnd the whole
    // second: a first start of 28800450 gives m_dayStart 28800000. Picker times, which MsOfDay
    // cuts to whole seconds, can then equal the limits.
    m_dayStart = span.firstStart / 1000 * 1000;
    m_dayEnd = span.lastEnd / 1000 * 1000;
    static_cast<QTimeEdit*>(Control(4003))->setTime(TimeOfDay(m_dayStart));
    static_cast<QTimeEdit*>(Control(4004))->setTime(TimeOfDay(m_dayEnd));
    m_selected = -1;
    m_engine->SetShowSearchFrames(true);
    m_engine->SetQuickSearch(false);
    m_engine->StartReaderThread(span.firstStart);
    return true;
}

std::string CDlgMsearch::SkinFile() const
{
    return m_parts.programFolder + "\\Skin\\" + SkinFileForLcid(m_parts.lcid);
}

bool CDlgMsearch::SkinLoaded() const { return m_skin && m_skin->IsLoaded(); }

std::string CDlgMsearch::SkinText(const std::string& key) const
{
    const std::string english = TrovixSkinText(key);
    return SkinLoaded() ? m_skin->GetSkinString(key, english) : english;
}

bool CDlgMsearch::LoadSkin()
{
    SkinLayoutServices services;
    services.programPath = m_parts.programFolder + "\\Trovix.exe";
    services.resolve = [](const std::string& windowsPath) {
        return platform::Volumes::Instance().ResolvePath(windowsPath);
    };
    services.drawTexts = false;
    m_skin = std::make_unique<CSkinLayout>(std::move(services));
    const QPoint place = pos();
    if (m_skin->LoadSkin(this, SkinFile(), -1, -1, -1, "Trovix") == 0) {
        m_skin.reset();
        m_parts.prompter.MessageBox("XML Skin File loading failure", "Trovix", platform::MB_OK | platform::MB_ICONERROR);
        hide();
        // Queued, so that the close runs from the event loop and not inside LoadSkin, whose caller
        // Initialize still has to return false.
        QMetaObject::invokeMethod(this, &CDlgMsearch::CloseProgram, Qt::QueuedConnection);
        return false;
    }
    // The skin places the dialog at its own rectangle; it stays centred.
    setGeometry(place.x(), place.y(), kWidth, kHeight);
    ApplySkinTexts();
    update();
    return true;
}

void CDlgMsearch::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (SkinLoaded()) {
        QPainter painter(this);
        m_skin->DrawDialogImages(this, painter);
    }
}

// Can be reached from closeEvent and from the queued call in LoadSkin; m_closing lets the first
// one do the work. The timer is stopped before the engine is torn down, since OnClockTick calls
// into the engine.
void CDlgMsearch::CloseProgram()
{
    if (m_closing)
        return;
    m_closing = true;
    m_selected = -1;
    m_questions.Close();
    m_clockTimer.stop();
    m_engine->ClearResults();
    m_engine->StopThreads();
    m_engine->Teardown();
    QDialog::done(QDialog::Accepted);
}

void CDlgMsearch::closeEvent(QCloseEvent* event)
{
    CloseProgram();
    event->accept();
}

void CDlgMsearch::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms while m_zoomOn holds. Initialize and OnZoom set it; EnableSettings(false),
    // OnResultClicked and OnGotoStart clear it, and enabling the settings again does not bring it
    // back.
    if (m_zoomOn)
        m_video->OnWheel(event->globalPosition().toPoint(), event->angleDelta().y());
    QDialog::wheelEvent(event);
}

// Space and Enter press nothing anywhere in the dialog.
bool CDlgMsearch::eventFilter(QObject* watched, QEvent* event)
{
    // The release is swallowed as well as the press, because a Qt button clicks when Space is
    // released.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgMsearch::EnableGroup(const std::vector<int>& ids, bool enable)
{
    for (int id : ids) {
        if (QWidget* control = Control(id))
            control->setEnabled(enable);
    }
}

void CDlgMsearch::EnableSettings(bool enable)
{
    EnableGroup(kSettingsGroup, enable);
    Control(4003)->setEnabled(enable && !m_startPinned);
    Control(4004)->setEnabled(enable && !m_endPinned);
    if (!enable)
        m_zoomOn = false;
}

void CDlgMsearch::GiveControlsBack()
{
    EnableSettings(true);
    EnableSearch(true);
    EnableResults(true);
    m_video->SetEditEnabled(true);
}

void CDlgMsearch::EnableResults(bool enable) { EnableGroup(kResultsGroup, enable); }
void CDlgMsearch::EnableSearch(bool enable) { EnableGroup(kSearchGroup, enable); }

void CDlgMsearch::Message(const std::string& text)
{
    m_parts.prompter.MessageBox(text, TrovixString(5118), platform::MB_OK);
}

QTime CDlgMsearch::PickerTime(int id) const { return static_cast<QTimeEdit*>(Control(id))->time(); }

int CDlgMsearch::MarkedCells() const
{
    const GridCells grid = MarkGridCells(m_video->SearchRects(), true);
    int cells = 0;
    for (uint8_t cell : grid.bytes)
        cells += cell;
    return cells;
}

// Turns pickers or pins into a range within the recordings, or shows a message and returns nothing
// when start is not before end or the range misses the recordings. With recordings from
// 08:00:00.450 to 17:59:59.800, pickers at 07:00 and 09:00 give 08:00:00 to 09:00:00. With both
// ends pinned and wholeRangeForPins set the result is 08:00:00.450 to 17:59:59.800; without it,
// 08:00:00 to 17:59:59.
std::optional<std::pair<uint32_t, uint32_t>> CDlgMsearch::SearchRange(bool wholeRangeForPins)
{
    uint32_t start = m_startPinned ? m_dayStart : MsOfDay(PickerTime(4003));
    uint32_t end = m_endPinned ? m_dayEnd : MsOfDay(PickerTime(4004));
    if (start >= end) {
        Message(TrovixString(5116));
        return std::nullopt;
    }
    if (end < m_dayStart || start > m_dayEnd) {
        Message(TrovixString(2));
        return std::nullopt;
    }
    start = std::max(start, m_dayStart);
    end = std::min(end, m_dayEnd);
    // Search all runs a pinned end to the day's first or last recorded
    // moment itself, not its whole second.
    if (wholeRangeForPins && m_startPinned)
        start = m_firstTime;
    if (wholeRangeForPins && m_endPinned)
        end = m_lastTime;
    return std::make_pair(start, end);
}

// Searches the whole range in one run. A ticked 4020 lifts the need for marked cells. The checks
// come before the list is erased, so a refused search keeps the earlier results.
void CDlgMsearch::OnSearchAll()
{
    if (!m_ready)
        return;
    if (!static_cast<QCheckBox*>(Control(4020))->isChecked() && MarkedCells() == 0) {
        m_parts.prompter.MessageBox(SkinText("NoMotion"), "Trovix", platform::MB_OK);
        return;
    }
    const auto range = SearchRange(true);
    if (!range)
        return;
    m_engine->SetRunning(false);
    m_video->SetEditEnabled(false);
    OnEraseList();
    m_engine->SetPlayKind(PlayKind::Normal);
    m_engine->StartSearch(SearchMode::SearchAll, range->first, range->second);
    EnableSettings(false);
    EnableResults(false);
    Control(4001)->setEnabled(false);
    Control(4005)->setEnabled(false);
}

// Searches up to the next movement. The first search after Initialize or OnStop takes its range
// from the pickers or pins and clears the results; later ones go on from the current time and keep
// them. OnPause leaves m_newSearch alone, so a pause does not send the search back to the start of
// the range.
void CDlgMsearch::OnSearchNextMovement()
{
    if (!m_ready)
        return;
    if (MarkedCells() == 0) {
        m_parts.prompter.MessageBox(SkinText("NoMotion"), "Trovix", platform::MB_OK);
        return;
    }
    m_video->SetEditEnabled(false);
    uint32_t start = 0;
    uint32_t end = 0;
    if (m_newSearch) {
        const auto range = SearchRange(false);
        if (!range)
            return;
        m_engine->ClearResults();
        m_items.clear();
        start = range->first;
        end = range->second;
        // OnClockTick holds back times below this, so the shown time does not fall before the
        // range.
        m_rangeStart = start;
        m_newSearch = false;
        m_selected = -1;
    } else {
        const uint32_t now = m_engine->CurrentTime();
        // Goes on from one millisecond into the current second: 36005450 gives 36005001. A time of
        // 0 gives 1.
        start = now == 0 ? 1 : now / 1000 * 1000 + 1;
        end = m_dayEnd;
        if (!m_endPinned)
            end = std::min(MsOfDay(PickerTime(4004)), m_dayEnd);
    }
    m_engine->SetPlayKind(PlayKind::Normal);
    m_engine->StartSearch(SearchMode::SearchToMotion, start, end);
    EnableSettings(false);
    EnableResults(false);
    Control(4001)->setEnabled(false);
}

// OnTimer calls this on RunEnded too, so a run that ends by itself and one the user stops leave
// the same state: controls back, and the next search a new one.
void CDlgMsearch::OnStop()
{
    if (!m_ready)
        return;
    GiveControlsBack();
    m_newSearch = true;
    m_engine->StopRun();
    m_engine->SetRunning(false);
}

void CDlgMsearch::OnPause()
{
    if (!m_ready)
        return;
    GiveControlsBack();
    m_engine->SetRunning(false);
    m_engine->SetJumpInCurrentFile(false);
}

// Null when nothing is selected or the index is past the items. The pointer leads into m_items, so
// use it before the items change.
const ResultItem* CDlgMsearch::SelectedItem() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size()))
        return nullptr;
    return &m_items[static_cast<size_t>(m_selected)];
}

void CDlgMsearch::OnResultClicked()
{
    if (m_engine->Mode() != SearchMode::Idle && !m_engine->IsPaused())
        return;
    auto* list = static_cast<QTreeWidget*>(Control(4006));
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        m_selected = -1;
        return;
    }
    // The row number serves as the index into m_items, so the list and m_items must keep the same
    // order.
    m_selected = list->indexOfTopLevelItem(selected.front());
    const ResultItem* item = SelectedItem();
    if (!item)
        return;
    m_engine->SetRunning(false);
    m_engine->ClearDecoderBuffer();
    m_engine->SetPlayKind(PlayKind::Jump);
    m_engine->SetJumpInCurrentFile(true);
    m_zoomOn = false;
    // Comes back with JumpEnded, PlayEnded or GiveControlsBack; until then no second click can
    // start another jump.
    list->setEnabled(false);
    m_engine->JumpTo(*item, true);
}

void CDlgMsearch::OnJump(bool toStart)
{
    const ResultItem* item = SelectedItem();
    if (!m_ready || !item)
        return;
    m_engine->SetJumpInCurrentFile(true);
    m_engine->SetPlayKind(PlayKind::Jump);
    m_engine->JumpTo(*item, toStart);
}

void CDlgMsearch::OnPlay(bool fast)
{
    const ResultItem* item = SelectedItem();
    if (!m_ready || !item)
        return;
    EnableSettings(false);
    EnableSearch(false);
    EnableResults(false);
    // 4015 belongs to the results group, so it has to be enabled after EnableResults(false).
    Control(4015)->setEnabled(true);
    m_video->SetEditEnabled(false);
    m_engine->SetPlayKind(fast ? PlayKind::FastForward : PlayKind::Normal);
    m_engine->PlayFrom(*item);
}

// Goes to the start picker's time, passed as both start and end, once it is known to lie within
// the recorded day. 4021 goes off here and JumpEnded switches it on again.
void CDlgMsearch::OnGotoStart()
{
    if (!m_ready)
        return;
    const uint32_t time = MsOfDay(PickerTime(4003));
    if (time < m_dayStart || time > m_dayEnd) {
        Message(TrovixString(2));
        return;
    }
    Control(4021)->setEnabled(false);
    m_zoomOn = false;
    m_engine->SetPlayKind(PlayKind::Jump);
    m_engine->StartSearch(SearchMode::GoTo, time, time);
    m_selected = -1;
}

// Forgets the selection and empties the engine's results; the list and m_items are emptied in
// OnTimer, on ResultsCleared.
void CDlgMsearch::OnEraseList()
{
    if (!m_ready)
        return;
    m_selected = -1;
    m_engine->ClearResults();
    m_engine->ResetPendingSpan();
}

void CDlgMsearch::OnTool(int id)
{
    if (!m_ready)
        return;
    m_video->SetEditEnabled(true);
    const area::DrawShape shape = id == 4010 ? area::DrawShape::Square
        : id == 4011                         ? area::DrawShape::Block
        : id == 4023                         ? area::DrawShape::Delete
                                             : area::DrawShape::Move;
    m_video->UseTool(shape);
}

void CDlgMsearch::OnZoom()
{
    if (!m_ready)
        return;
    m_video->setFocus();
    m_video->SetEditEnabled(true);
    m_zoomOn = true;
}

// Pinning sets the picker to the day's start and locks it; SearchRange then takes m_dayStart and
// not the picker. Unpinning leaves the time standing and lets it be edited.
void CDlgMsearch::OnPinStart(bool pinned)
{
    m_startPinned = pinned;
    if (pinned)
        static_cast<QTimeEdit*>(Control(4003))->setTime(TimeOfDay(m_dayStart));
    Control(4003)->setEnabled(!pinned);
}

void CDlgMsearch::OnPinEnd(bool pinned)
{
    m_endPinned = pinned;
    if (pinned)
        static_cast<QTimeEdit*>(Control(4004))->setTime(TimeOfDay(m_dayEnd));
    Control(4004)->setEnabled(!pinned);
}

void CDlgMsearch::OnSensitivityMoved(int value)
{
    static_cast<QLineEdit*>(Control(4024))->setText(QString::number(value));
    m_engine->SetSensitivity(value);
}

void CDlgMsearch::OnSpeedMoved(int value) { m_engine->SetSpeed(value); }

void CDlgMsearch::OnSave()
{
    if (m_ready)
        m_engine->SaveImage();
}

void CDlgMsearch::OnPrint()
{
    if (m_ready)
        m_engine->Print();
}

// Runs every 100 ms. Outside SearchAll a time before m_rangeStart is not shown, and the text is
// set just when it has changed, which spares needless repaints.
void CDlgMsearch::OnClockTick()
{
    if (m_engine->Mode() != SearchMode::SearchAll && m_engine->CurrentTime() < m_rangeStart)
        return;
    auto* edit = static_cast<QLineEdit*>(Control(4002));
    const QString text = Q(m_engine->CurrentTimeText());
    if (edit->text() != text)
        edit->setText(text);
}

void CDlgMsearch::OnTimer(SearchTimer timer)
{
    switch (timer) {
    case SearchTimer::FileProperty: {
        const RecordingStamp stamp = m_engine->ShownStamp();
        static_cast<QLabel*>(Control(4030))
            ->setText(QString::asprintf("%04d - %02d - %02d", stamp.year, stamp.month, stamp.day));
        static_cast<QLineEdit*>(Control(4031))->setText(" " + Q(m_engine->CameraText()));
        break;
    }
    case SearchTimer::RunEnded: OnStop(); break;
    case SearchTimer::PlayEnded: Control(4006)->setEnabled(true); break;
    case SearchTimer::JumpEnded:
        Control(4021)->setEnabled(true);
        Control(4006)->setEnabled(true);
        break;
    case SearchTimer::ResultsCleared:
        // Emptying both in one step keeps row numbers and m_items in line for OnResultClicked.
        static_cast<QTreeWidget*>(Control(4006))->clear();
        m_items.clear();
        break;
    }
}

} // namespace qarn::trovix
