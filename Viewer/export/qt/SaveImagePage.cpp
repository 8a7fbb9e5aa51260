/*
 * Copies a run of still pictures, starting at the picture the chosen camera shows. OnStartCopy
 * reads the controls, locks the page and hands copies of the values to RunExport, whose callbacks
 * open, advance and hide the count window. Finished turns the result into a message and starts the
 * pause that unlocks the page. The fill box takes over the count: while it is checked, the number
 * box is disabled and its value is not used.
 */
#include "Viewer/export/qt/SaveImagePage.h"

#include "Platform/Volumes.h"
#include "Viewer/export/qt/ProgressCountDialog.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace qarn::exportqt {

using namespace qarn::exporting;

clsSaveImage::clsSaveImage(SavePageServices services, IStillExporter& stills, QWidget* parent)
    : SavePage(std::move(services), parent), m_stills(stills), m_bmp(new QRadioButton("BMP", this)),
      m_jpg(new QRadioButton("JPG", this)), m_count(new QSpinBox(this)),
      m_fill(new QCheckBox("Fill Images until CD is full", this))
{
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel("Camera :", frame), 0, 0);
    grid->addWidget(m_cameras, 0, 1);
    grid->addWidget(new QLabel("Image Format :", frame), 1, 0);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_bmp);
    kinds->addWidget(m_jpg);
    grid->addLayout(kinds, 1, 1);
    grid->addWidget(new QLabel("The number of frames :", frame), 2, 0);
    grid->addWidget(m_count, 2, 1);
    grid->addWidget(new QLabel("Destination :", frame), 3, 0);
    auto* destination = new QHBoxLayout;
    destination->addWidget(m_destination);
    destination->addWidget(m_browse);
    grid->addLayout(destination, 3, 1);
    grid->addWidget(m_fill, 4, 0, 1, 2);
    PlaceFrameAndButtons(frame);

    m_count->setObjectName(QString::number(kCountId));
    m_fill->setObjectName(QString::number(kFillId));
    m_count->setRange(1, 100);
    m_count->setValue(1);
    m_jpg->setChecked(true);
    // The destination must be set before OnCameraChanged runs, since that decides on the format
    // button from it.
    PickDefaultDestination();
    m_cameras->setCurrentIndex(std::max(0, m_services.channels.SelectedChannel()));
    // Called by hand because the signal is connected only below; the first camera would otherwise
    // leave the buttons unset.
    OnCameraChanged();
    connect(m_cameras, &QComboBox::currentIndexChanged, this, [this] { OnCameraChanged(); });
    connect(m_fill, &QCheckBox::clicked, this, [this] { OnFillClicked(); });
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartCopy(); });
    // After any browse, a cancelled one too, the count is the operator's again.
    disconnect(m_browse, nullptr, this, nullptr);
    // The base constructor had already connected Browse to OnBrowse. With that link dropped above,
    // one click opens the picker once, not twice.
    connect(m_browse, &QAbstractButton::clicked, this, [this] {
        OnBrowse();
        // Set here directly, because setChecked does not emit clicked and so OnFillClicked does
        // not run for the line below.
        m_count->setEnabled(true);
        m_fill->setChecked(false);
    });
}

// Defined here, where clsProgressCtrl is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
clsSaveImage::~clsSaveImage() = default;

// A closed camera only disables Start; the format button then keeps its state.
void clsSaveImage::OnCameraChanged()
{
    const bool open = m_services.channels.IsOpen(m_cameras->currentIndex());
    m_start->setEnabled(open);
    if (!open)
        return;
    if (DestinationIsDiscRoot())
        ApplyFormatRule();
    else
        m_format->setEnabled(false);
}

void clsSaveImage::OnFillClicked()
{
    if (m_fill->isChecked()) {
        // The first CD-ROM drive from C: on becomes the destination; if there is none, the
        // destination stays as it was.
        for (char letter = 'C'; letter <= 'Z'; ++letter) {
            const std::string root = std::string(1, letter) + ":\\";
            if (platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom) {
                SetDestination(root);
                ApplyFormatRule();
                break;
            }
        }
    }
    m_count->setEnabled(!m_fill->isChecked());
}

// Also reached through the base page, whose pause timer calls this virtual method to unlock
// everything.
void clsSaveImage::EnableControls(bool enable)
{
    SavePage::EnableControls(enable);
    for (QWidget* w : {static_cast<QWidget*>(m_bmp), static_cast<QWidget*>(m_jpg), static_cast<QWidget*>(m_count),
                       static_cast<QWidget*>(m_fill)})
        w->setEnabled(enable);
    // Enabling all controls would also free the number box, which must stay off while the fill box
    // is checked.
    if (m_fill->isChecked())
        m_count->setEnabled(false);
}

void clsSaveImage::OnStartCopy()
{
    const int channel = m_cameras->currentIndex();
    if (!m_services.channels.IsOpen(channel))
        return;
    // Filling asks for 100 pictures, the same limit the number box has.
    const int count = m_fill->isChecked() ? 100 : m_count->value();
    if (count <= 0) {
        ShowMessage("Number of frames should be greater than 0");
        return;
    }
    EnableControls(false);
    // Time, options, format, files and target are read here and captured by value, so the export
    // works on what was set when Start was pressed.
    const SlotTime shown = m_services.channels.DisplayTime(channel);
    const uint32_t options = StillOptions(m_services.channels.Adjust(channel));
    const ExportKind kind = m_bmp->isChecked() ? ExportKind::BmpStills : ExportKind::JpegStills;
    const std::vector<RecordingFile> files = m_services.channels.Files(channel);
    const std::string target = TargetPattern();
    ExportCallbacks callbacks;
    callbacks.stillsStarted = [this](int total) {
        m_progress = std::make_unique<clsProgressCtrl>(this); // the last one goes
        m_progress->SetRange(total, 0);
        m_progress->show();
    };
    callbacks.stillSaved = [this] {
        if (m_progress)
            m_progress->Step(1);
    };
    callbacks.stillsEnded = [this] {
        if (m_progress)
            m_progress->hide();
    };
    callbacks.fillWhenFull = [this] { return m_fill->isChecked(); };
    RunExport(
        2,
        [this, files, target, shown, count, kind, options](CPartialSave& save) {
            save.SetStillExporter(&m_stills);
            return save.ExportStills(files, target, shown, count, kind, options);
        },
        std::move(callbacks), [this](ExportResult r) { Finished(r); });
}

void clsSaveImage::Finished(ExportResult r)
{
    // The upper 16 bits carry the conditions and the lower 16 the number of saved pictures, so an
    // upper half of zero means success. The first matching test wins. A failed burn gets no
    // message here, and neither does kDataEnded, whose empty branch keeps it from the tests below.
    if ((r & 0xFFFF0000) == 0) {
        if (BurnOk())
            ShowMessage("Copying completed.");
    } else if (Has(r, kNoRecording)) {
        ShowMessage("Do not have the recorded data of the corresponding time.");
    } else if (Has(r, kDataEnded)) {
    } else if (Has(r, kNoTarget)) {
        ShowMessage("File path not found or CD not inserted.");
    } else if ((r & 0x80000000) && !Has(r, kNoPassword)) {
        // A lower half of 0x000C gives 12 saved images.
        const int saved = static_cast<int>(r & 0xFFFF);
        if (m_fill->isChecked())
            ShowMessage(saved ? "Floppy is Filled.Total " + std::to_string(saved) + " images saved."
                              : "No images saved.");
        else
            ShowMessage("Total " + std::to_string(saved) + " images saved because end of file reached.");
    }
    // Each outcome must come through here, or the controls locked by OnStartCopy would stay
    // disabled.
    PauseThenEnable();
}

} // namespace qarn::exportqt
