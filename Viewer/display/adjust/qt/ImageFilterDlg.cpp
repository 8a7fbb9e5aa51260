/*
 * Builds the tool window's controls and ties them to an ImageFilterModel. Filter clicks, list
 * choices and the reset button call the model, and Refresh then copies its state back into the
 * controls; a slider move needs no Refresh, as the slider already shows the new value.
 * m_refreshing separates the two directions, since setting a slider from code raises the same
 * signal as dragging it. Qt's parent links own the controls, so the stored pointers are not
 * deleted by hand.
 */
#include "Viewer/display/adjust/qt/ImageFilterDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using qarn::display::AdjustFilter;
using qarn::display::AdjustSlider;
using qarn::display::CheckState;
using qarn::display::ImageFilterModel;

namespace {

constexpr int kMainWidth = 800;
constexpr int kMainHeight = 600;

// Captions in the order of AdjustFilter.
constexpr std::array<const char*, 6> kFilterCaptions{"Grayscale", "Equalize Contrast", "Lowpass Filter",
    "Highpass Filter", "Edge Enhanced", "Median Filter"};
// The checks' order in the dialog.
constexpr std::array<AdjustFilter, 6> kFilterOrder{AdjustFilter::Grey, AdjustFilter::Equalize, AdjustFilter::Smooth,
    AdjustFilter::Sharpen, AdjustFilter::FixedFilter, AdjustFilter::Blur};

Qt::CheckState ToQt(CheckState state)
{
    switch (state) {
    case CheckState::Checked:
        return Qt::Checked;
    case CheckState::Indeterminate:
        return Qt::PartiallyChecked;
    case CheckState::Clear:
        break;
    }
    return Qt::Unchecked;
}

} // namespace

clsImageFilterDlg::clsImageFilterDlg(PlayState& playState, qarn::display::IAdjustChannels& channels, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_model(playState, channels)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Camera Num :")));
    m_list = new QComboBox;
    top->addWidget(m_list);
    auto* close = new QPushButton(QStringLiteral("x"));
    close->setFixedWidth(24);
    top->addWidget(close);
    layout->addLayout(top);

    auto* group = new QGroupBox(QStringLiteral("Image Filter"));
    auto* checks = new QVBoxLayout(group);
    for (AdjustFilter filter : kFilterOrder) {
        auto* check = new QCheckBox(QString::fromLatin1(kFilterCaptions[static_cast<size_t>(filter)]));
        check->setTristate(true);
        checks->addWidget(check);
        m_checks[static_cast<size_t>(filter)] = check;
        // setCheckState does not raise clicked, so Refresh cannot toggle a filter. By the time
        // this runs Qt has stepped the tristate box on its own, for example from unchecked to
        // partially checked, and Refresh replaces that with the model's state.
        connect(check, &QCheckBox::clicked, this, [this, filter] {
            m_model.ToggleFilter(filter);
            Refresh();
        });
    }
    layout->addWidget(group);

    auto* sliders = new QGridLayout;
    const std::array<const char*, 2> captions{"Brightness :", "Contrast :"};
    for (int i = 0; i < 2; ++i) {
        const auto which = static_cast<AdjustSlider>(i);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 200);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setValue(100);
        auto* label = new QLabel(QString::fromStdString(ImageFilterModel::PercentText(100)));
        // Each slider takes two grid rows: brightness has its caption and label in row 0 and the
        // slider in row 1, contrast uses rows 2 and 3.
        sliders->addWidget(new QLabel(QString::fromLatin1(captions[static_cast<size_t>(i)])), 2 * i, 0);
        sliders->addWidget(label, 2 * i, 1);
        sliders->addWidget(slider, 2 * i + 1, 0, 1, 2);
        m_sliders[static_cast<size_t>(i)] = slider;
        m_labels[static_cast<size_t>(i)] = label;
        // Connected after setValue(100), so building the dialog changes no channel. The label
        // follows every value change, also those made by Refresh.
        connect(slider, &QSlider::valueChanged, this, [this, which, label](int value) {
            label->setText(QString::fromStdString(ImageFilterModel::PercentText(value)));
            if (!m_refreshing)
                m_model.MoveSlider(which, value);
        });
    }
    layout->addLayout(sliders);
    auto* initialise = new QPushButton(QStringLiteral("Initialize"));
    layout->addWidget(initialise);

    connect(initialise, &QPushButton::clicked, this, [this] {
        m_model.ResetSelection();
        Refresh();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_list, &QComboBox::activated, this, [this](int row) {
        // Row and channel numbers differ once a channel is left out of the list, so the channel is
        // read from the row's data.
        m_model.Select(m_list->itemData(row).toInt());
        Refresh();
    });
}

void clsImageFilterDlg::Open(std::optional<QPoint> skinPosition)
{
    if (isVisible())
        return;
    m_model.Initialise();
    m_refreshing = true;
    m_list->clear();
    for (const qarn::display::AdjustListEntry& entry : m_model.Entries())
        m_list->addItem(QString::fromStdString(entry.text), entry.index);
    m_refreshing = false;
    Refresh();
    // The size has to be settled first, as the fallback position uses width() and height().
    adjustSize();
    move(skinPosition ? *skinPosition : pos() + QPoint(kMainWidth - width(), kMainHeight - height()));
    show();
}

void clsImageFilterDlg::Refresh()
{
    // Without the flag, choosing "All" with a slider at 130 would move it to 100 and write that
    // 100 to every channel.
    m_refreshing = true;
    for (size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setCheckState(ToQt(m_model.Check(static_cast<AdjustFilter>(i))));
    for (size_t i = 0; i < m_sliders.size(); ++i)
        m_sliders[i]->setValue(m_model.SliderPosition(static_cast<AdjustSlider>(i)));
    // findData gives -1 for a selected channel that has no row, and the box then shows no choice.
    m_list->setCurrentIndex(m_list->findData(m_model.Selected()));
    m_refreshing = false;
}
