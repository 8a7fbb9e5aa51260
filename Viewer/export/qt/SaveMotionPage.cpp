/*
 * Copies a span of minutes from the hour a camera shows into a clip. OnCameraChanged writes that
 * hour into both labels; OnStartCopy checks the two minute fields, builds the span from the
 * displayed time, locks the page and runs the export on the base page's worker. Finished reports
 * the outcome and starts the pause that unlocks the page. One progress bar serves two jobs: an
 * export drives it through the progress callback, a disc format through a timer that polls the
 * burner.
 */
#include "Viewer/export/qt/SaveMotionPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QIntValidator>
#include <QTimer>

#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <algorithm>
#include <cstring>

#include <cstdlib>

namespace qarn::exportqt {

using namespace qarn::exporting;

clsSaveMotion::clsSaveMotion(SavePageServices services, QWidget* parent)
    : SavePage(std::move(services), parent), m_qsf(new QRadioButton("QSF", this)),
      m_mpeg(new QRadioButton("MPEG", this)), m_startHour(new QLabel("HH", this)), m_endHour(new QLabel("HH", this)),
      m_startMinute(new QLineEdit("0", this)), m_endMinute(new QLineEdit("0", this)),
      m_progress(new QProgressBar(this)), m_formatTimer(new QTimer(this))
{
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel("Camera :", frame), 0, 0);
    grid->addWidget(m_cameras, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Video Format : ", frame), 1, 0);
    grid->addWidget(new QLabel("MPEG", frame), 1, 1);
    grid->addWidget(new QLabel("Duration :", frame), 2, 0);
    grid->addWidget(new QLabel("Start Time:", frame), 3, 0);
    grid->addWidget(m_startHour, 3, 1);
    grid->addWidget(m_startMinute, 3, 2);
    grid->addWidget(new QLabel("End Time:", frame), 4, 0);
    grid->addWidget(m_endHour, 4, 1);
    grid->addWidget(m_endMinute, 4, 2);
    grid->addWidget(new QLabel("Destination :", frame), 5, 0);
    grid->addWidget(m_destination, 5, 1);
    grid->addWidget(m_browse, 5, 2);
    grid->addWidget(m_progress, 6, 0, 1, 3);
    PlaceFrameAndButtons(frame);

    m_startMinute->setObjectName(QString::number(kStartMinuteId));
    m_endMinute->setObjectName(QString::number(kEndMinuteId));
    m_progress->setObjectName(QString::number(kProgressId));
    // The validator keeps letters out but lets a field be empty or negative while it is edited, so
    // OnStartCopy checks the text again.
    for (QLineEdit* minute : {m_startMinute, m_endMinute})
        minute->setValidator(new QIntValidator(-99, 99, minute));
    m_qsf->hide();
    m_mpeg->setChecked(true); // checked, then hidden: clips are ".MPG"
    m_mpeg->hide();
    // Both sources of the bar's value report percentages.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    PickDefaultDestination();
    m_cameras->setCurrentIndex(std::max(0, m_services.channels.SelectedChannel()));
    OnCameraChanged();
    connect(m_cameras, &QComboBox::currentIndexChanged, this, [this] { OnCameraChanged(); });
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartCopy(); });
    m_formatTimer->setInterval(1000);
    connect(m_formatTimer, &QTimer::timeout, this, [this] { OnFormatTimer(); });
}

clsSaveMotion::~clsSaveMotion() = default;

// The hour labels are refreshed for a closed camera too; only the buttons depend on whether it is
// open.
void clsSaveMotion::OnCameraChanged()
{
    const int channel = m_cameras->currentIndex();
    const bool open = m_services.channels.IsOpen(channel);
    m_start->setEnabled(open);
    if (open && DestinationIsDiscRoot())
        ApplyFormatRule();
    else if (open)
        m_format->setEnabled(false);
    // SplitTimeValue fills all five parts, but only the hour is shown: 9 becomes "09 :" in both
    // labels, as a clip starts and ends within one hour.
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(m_services.channels.DisplayTime(channel), hour, minute, second, ms, repeated);
    const QString text = QString("%1 :").arg(hour, 2, 10, QChar('0'));
    m_startHour->setText(text);
    m_endHour->setText(text);
}

// The format's progress, read from the burner every second.
void clsSaveMotion::FormatStarted()
{
    m_formatTimer->start();
}

// Reached from the queued end message and from the timer itself; running it twice does no harm.
void clsSaveMotion::FormatEnded()
{
    m_formatTimer->stop();
    m_progress->setValue(0);
}

// A tick that finds no format running stops the polling. Without a burner library or a status
// buffer the tick does nothing and the next one tries again.
void clsSaveMotion::OnFormatTimer()
{
    if (!Formatting()) {
        FormatEnded();
        return;
    }
    exporting::CBackupBaseclass& burn = BurnState();
    if (!burn.m_pBurnDll || burn.m_pFormatStatus.empty())
        return;
    // Cleared before each query, so that bytes of an earlier answer cannot be taken for new
    // progress.
    std::fill(burn.m_pFormatStatus.begin(), burn.m_pFormatStatus.end(), 0);
    if (burn.m_pBurnDll->GetFormatStatus(burn.m_hBurnEngine, burn.m_pFormatStatus.data()) == burn::kBurnSuccess) {
        int32_t percent = 0;
        // The percentage is the first 32-bit value in the buffer; memcpy reads it without any
        // demand on alignment. The clamp keeps it within the bar's range.
        std::memcpy(&percent, burn.m_pFormatStatus.data(), sizeof percent);
        m_progress->setValue(std::clamp(percent, 0, 100));
    }
}

void clsSaveMotion::EnableControls(bool enable)
{
    // The base call locks the shared controls and the sheet; only the two minute fields are added
    // here.
    SavePage::EnableControls(enable);
    for (QWidget* w : {static_cast<QWidget*>(m_startMinute), static_cast<QWidget*>(m_endMinute)})
        w->setEnabled(enable);
}

void clsSaveMotion::OnStartCopy()
{
    const int channel = m_cameras->currentIndex();
    if (!m_services.channels.IsOpen(channel))
        return;
    const std::string startText = m_startMinute->text().toStdString();
    const std::string endText = m_endMinute->text().toStdString();
    if (startText.empty()) {
        ShowMessage("Please enter the Start time.");
        return;
    }
    if (endText.empty()) {
        ShowMessage("Please enter the End time.");
        return;
    }
    const int s = std::atoi(startText.c_str());
    const int e = std::atoi(endText.c_str());
    // The first failing test picks the message, so the order matters. 0 and 0 is refused for its
    // end time, before the equality test; 50 to 10 fails as start after end, so a span cannot run
    // into the next hour; 70 to 80 names the start, 10 to 75 the finish.
    const char* refusal = s < 0    ? "Please enter a valid Start time."
                          : e <= 0 ? "Please enter a valid End time."
                          : s == e ? "Start time and End time are same."
                          : s > e  ? "Error in time setting."
                          : s > 59 ? "Error in the Start(min) Time."
                          : e > 59 ? "Error in the Finish(min) Time."
                                   : nullptr;
    if (refusal) {
        ShowMessage(refusal);
        return;
    }
    SlotTime start = 0, end = 0;
    ClipSpan(m_services.channels.DisplayTime(channel), s, e, &start, &end);
    // Locked only after all checks have passed, since the early returns above do not unlock
    // anything.
    EnableControls(false);
    // The QSF button is hidden and MPEG is checked in the constructor, so the operator's exports
    // take the MpegStream branch.
    const ExportKind kind = m_qsf->isChecked() ? ExportKind::PartialRecording : ExportKind::MpegStream;
    const std::vector<RecordingFile> files = m_services.channels.Files(channel);
    const std::string target = TargetPattern();
    ExportCallbacks callbacks;
    callbacks.progress = [this](int percent) { m_progress->setValue(percent); };
    // The lambda holds its own copies of files, target and span, so later changes on the page do
    // not reach a running export.
    RunExport(
        1, [files, target, start, end, kind](CPartialSave& save) { return save.ExportClip(files, target, start, end, kind, 0); },
        std::move(callbacks), [this](ExportResult r) { Finished(r); });
}

void clsSaveMotion::Finished(ExportResult r)
{
    // An upper half of zero is success, but the message also needs a good burn. Unlike on the
    // still page, discontinued data is reported here, and only after a missing target has been
    // ruled out.
    if ((r & 0xFFFF0000) == 0) {
        if (BurnOk())
            ShowMessage("Copying completed.");
    } else if (Has(r, kNoRecording)) {
        ShowMessage("Do not have the recorded data of the corresponding time.");
    } else if (Has(r, kNoTarget)) {
        ShowMessage("File path not found or CD not inserted.");
    } else if (Has(r, kDataEnded)) {
        ShowMessage("Copying completed with discontinued data.");
    }
    // The bar goes back to empty for each outcome, ready for the next export or format.
    m_progress->setValue(0);
    PauseThenEnable();
}

} // namespace qarn::exportqt
