/*
 * Lets the user tick the cameras whose still images are to be printed and leaves the choice in the
 * context's state as a packed list of zero-based channels plus a count. The constructor builds 32
 * boxes, hides those beyond the channel count and clears the earlier choice. Select All and single
 * clicks change only the boxes; the list is written when OK is pressed. The context's callbacks
 * are tested before use, so an unset one counts as a "no".
 */
#include "Viewer/export/qt/PrintImageDlg.h"

#include "Platform/Prompter.h"
#include "Viewer/state/PlayState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarn::exporting {

namespace {

// The boxes' control ids, in camera order.
int CameraId(int channel)
{
    // The ids are not contiguous: channels 16 and 24 have ids of their own, and the runs around
    // them skip those two. Channel 20, for example, gives 1415 + 3 = 1418, and channel 25 carries
    // on at 1422 after channel 23's 1421.
    if (channel < 16)
        return 1045 + channel;
    if (channel == 16)
        return 1363;
    if (channel < 24)
        return 1415 + (channel - 17);
    if (channel == 24)
        return 1364;
    return 1422 + (channel - 25);
}

} // namespace

clsPrintImageDlg::clsPrintImageDlg(PrintDialogContext context, QWidget* owner)
    : QDialog(owner), m_ctx(std::move(context))
{
    setObjectName("333");
    setWindowTitle("Print Still Image");
    auto* group = new QGroupBox("Camera Number", this);
    auto* grid = new QGridLayout(group);
    for (int c = 0; c < 32; ++c) {
        auto* box = new QCheckBox(QString("Camera %1").arg(c + 1), group);
        box->setObjectName(QString::number(CameraId(c)));
        // Fills column by column, eight boxes each: c = 9 ("Camera 10") lands in row 1, column 1.
        grid->addWidget(box, c % 8, c / 8);
        // clicked fires for user clicks but not for setChecked, so OnSelectAll can set boxes
        // without re-entering OnCameraClicked.
        connect(box, &QCheckBox::clicked, this, [this] { OnCameraClicked(); });
        m_chkCamera[static_cast<size_t>(c)] = box;
    }
    m_btnSelectAll = new QPushButton("Select All", this);
    m_btnSelectAll->setObjectName("3");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSelectAll);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(m_btnSelectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const int channels = std::clamp(m_ctx.channelCount, 0, 32);
    for (int c = 0; c < 32; ++c) {
        QCheckBox* box = Camera(c);
        if (c >= channels) {
            box->hide();
            continue;
        }
        box->setEnabled(m_ctx.isOpen && m_ctx.isOpen(c));
        // Comes after the open test so that a POS channel stays disabled even when it is open.
        if (m_ctx.isPosChannel && m_ctx.isPosChannel(c)) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        m_ctx.state.printChannels[static_cast<size_t>(c)] = -1;
    }
    // Cancel writes nothing, so this zero is what remains after it.
    m_ctx.state.nPrintCount = 0;
}

void clsPrintImageDlg::OnSelectAll()
{
    m_bSelectAll = !m_bSelectAll;
    const int channels = std::clamp(m_ctx.channelCount, 0, 32);
    for (int c = 0; c < channels; ++c) {
        if (m_ctx.isOpen && m_ctx.isOpen(c))
            Camera(c)->setChecked(m_bSelectAll);
        if (m_ctx.isPosChannel && m_ctx.isPosChannel(c)) {
            Camera(c)->setChecked(false);
            Camera(c)->setEnabled(false);
        }
    }
    m_btnSelectAll->setText(m_bSelectAll ? "Deselect All" : "Select All");
}

void clsPrintImageDlg::OnCameraClicked()
{
    const int channels = std::clamp(m_ctx.channelCount, 0, 32);
    for (int c = 0; c < channels; ++c) {
        if (!(m_ctx.isOpen && m_ctx.isOpen(c)))
            continue;
        if (!Camera(c)->isChecked()) {
            m_bAllSelected = false;
            break;
        }
        m_bAllSelected = true;
    }
    m_btnSelectAll->setText(m_bAllSelected ? "Deselect All" : "Select All");
}

void clsPrintImageDlg::OnOK()
{
    if (!(m_ctx.hasDefaultPrinter && m_ctx.hasDefaultPrinter())) {
        if (m_ctx.startAddPrinter)
            m_ctx.startAddPrinter();
        // Closes as accepted with nPrintCount still 0, so an accepted dialog does not by itself
        // mean cameras were chosen.
        accept();
        return;
    }
    const int channels = std::clamp(m_ctx.channelCount, 0, 32);
    int count = 0;
    for (int c = 0; c < channels; ++c) {
        // Packs the ticked channels from slot 0 in ascending order: ticking Cameras 1 and 4 stores
        // 0 and 3, with a count of 2.
        if (Camera(c)->isChecked())
            m_ctx.state.printChannels[static_cast<size_t>(count++)] = c;
    }
    m_ctx.state.nPrintCount = count;
    if (count == 0) {
        m_ctx.prompter.MessageBox("Select any camera to Print.", "Viewer", platform::MB_OK);
        // Returns without accept(), which keeps the dialog open for another try.
        return;
    }
    for (int c = channels; c < 32; ++c)
        Camera(c)->setEnabled(false);
    accept();
}

} // namespace qarn::exporting
