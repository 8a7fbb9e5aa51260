/*
 * Builds the filter option sheet and carries its values from the caller into the edits and back
 * out. The edits hold the values that count: sliders only write into them, and the pages' Values
 * methods read the text. OptionSheet fills its pages once on construction, and its OK button goes
 * through a range check that keeps the sheet open on the first refused value. The caller reads
 * Values after the sheet was accepted and applies them itself, so nothing here touches the
 * filters.
 */
#include "Clarifex/ui/OptionSheet.h"

#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/SkinDresser.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

namespace qarn::clarifex {

namespace {

// Arrow keys and page clicks move the slider by the same step, since line sets both. The control
// id, in decimal, becomes the object name.
QSlider* MakeSlider(QWidget* parent, int id, int low, int high, int line, int x, int y)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::number(id));
    slider->setRange(low, high);
    slider->setSingleStep(line);
    slider->setPageStep(line);
    slider->setGeometry(x, y, 150, 22);
    return slider;
}

QLineEdit* MakeEdit(QWidget* parent, int id, int x, int y)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(x, y, 48, 22);
    return edit;
}

} // namespace

// The page keeps a reference to the fields, not a copy, so the array must outlive it. Rows are 34
// pixels apart, at y 32, 66, 100 and 134. Group title, labels and the button's text are set only
// when the skin attaches; the controls work without it.
OptionPage::OptionPage(QWidget* parent, SkinDresser& skin, const std::array<OptionField, 4>& fields,
                       const char* caption, const char* skinName, const char* groupKey, int defaultId)
    : QWidget(parent), m_skin(skin), m_fields(fields)
{
    setObjectName(QString::fromLatin1(skinName));
    setWindowTitle(QString::fromLatin1(caption));
    auto* group = new QGroupBox(this);
    group->setGeometry(8, 8, 400, 170);
    std::array<QLabel*, 4> labels{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const OptionField& field = fields[i];
        const int y = 32 + static_cast<int>(i) * 34;
        labels[i] = new QLabel(this);
        labels[i]->setObjectName(QString::number(field.labelId));
        labels[i]->setGeometry(20, y, 160, 22);
        m_sliders[i] = MakeSlider(this, field.sliderId, field.low, field.high, field.lineSize, 186, y);
        m_edits[i] = MakeEdit(this, field.editId, 346, y);
        // The link runs one way: typing in the edit leaves the slider where it was. The lambda
        // copies this row's edit pointer, so it does not depend on the loop index.
        connect(m_sliders[i], &QSlider::valueChanged, this,
                [edit = m_edits[i]](int value) { edit->setText(QString::number(value)); });
    }
    m_default = new QPushButton(this);
    m_default->setObjectName(QString::number(defaultId));
    m_default->setGeometry(318, 186, 90, 26);
    // Resets this page's four values only; the other tab keeps its own, and the sheet still needs
    // OK.
    connect(m_default, &QPushButton::clicked, this, [this] { SetValues(DefaultValues(m_fields)); });
    if (m_skin.AttachDialog(skinName, this)) {
        auto text = [this](std::string_view key) {
            return QString::fromStdString(SkinText(m_skin, this, std::string(key)));
        };
        group->setTitle(text(groupKey));
        for (std::size_t i = 0; i < fields.size(); ++i)
            labels[i]->setText(text(fields[i].labelKey));
        m_default->setText(text("Default"));
        ShowSkinTexts(m_skin, this);
    }
}

void OptionPage::paintEvent(QPaintEvent*)
{
    PaintSkin(m_skin, this);
}

// Detaches whether or not AttachDialog succeeded in the constructor.
OptionPage::~OptionPage()
{
    m_skin.DetachDialog(this);
}

void OptionPage::SetValues(const std::array<int, 4>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The edit is set straight from the value and not through the slider's signal, which would
        // carry a clamped number. With a range of 1 to 7, a value of 9 leaves the slider at 7 but
        // shows 9 in the edit.
        const QSignalBlocker block(m_sliders[i]);
        m_sliders[i]->setValue(values[i]);
        m_edits[i]->setText(QString::number(values[i]));
    }
}

std::array<int, 4> OptionPage::Values() const
{
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        const int value = m_edits[i]->text().trimmed().toInt(&ok);
        // One below the range stands for text that is no whole number, an empty edit included, so
        // that the range check in Accept refuses it. With a low of 1, "abc" reads as 0.
        values[i] = ok ? value : m_fields[i].low - 1;
    }
    return values;
}

ContrastPage::ContrastPage(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Contrast Enhansement"));
    struct Row {
        int edit;
        int slider;
        int low;
        int high;
    };
    // Ranges are in tenths, so 25 to 30 means 2.5 to 3.0. The row order is gain, minGain, maxGain,
    // and SetValues and Values rely on it.
    const Row rows[] = {{1052, 1066, 1, 7}, {1054, 1068, 25, 30}, {1058, 1069, 31, 39}};
    for (std::size_t i = 0; i < 3; ++i) {
        const int y = 32 + static_cast<int>(i) * 34;
        m_sliders[i] = MakeSlider(this, rows[i].slider, rows[i].low, rows[i].high, 1, 186, y);
        m_edits[i] = MakeEdit(this, rows[i].edit, 346, y);
        connect(m_sliders[i], &QSlider::valueChanged, this, [edit = m_edits[i]](int tenths) {
            edit->setText(QString::asprintf("%.1f", tenths / 10.0));
        });
    }
}

void ContrastPage::SetValues(const ContrastParameters& values)
{
    const double fields[] = {values.gain, values.minGain, values.maxGain};
    for (std::size_t i = 0; i < 3; ++i) {
        const QSignalBlocker block(m_sliders[i]);
        // Sliders hold whole tenths: 2.5 becomes 25, and the edit shows "2.5".
        m_sliders[i]->setValue(static_cast<int>(fields[i] * 10));
        m_edits[i]->setText(QString::asprintf("%.1f", fields[i]));
    }
}

ContrastParameters ContrastPage::Values() const
{
    return {m_edits[0]->text().toDouble(), m_edits[1]->text().toDouble(), m_edits[2]->text().toDouble()};
}

OptionSheet::OptionSheet(QWidget* owner, SkinDresser& skin, ClarifexPrompter& prompter, const std::string& caption,
                         const FilterOptionValues& values)
    : QDialog(owner), m_prompter(prompter)
{
    setObjectName(QStringLiteral("OptionSheet"));
    setWindowTitle(QString::fromStdString(caption));
    setFixedSize(440, 300);
    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(8, 8, 424, 246);
    // Created without a parent because addTab hands the pages to the tab widget, which then
    // destroys them with the sheet. Their destructors still use the skin, so it must outlive the
    // sheet.
    m_linear = new OptionPage(nullptr, skin, kLinearFields, "Linear Filters", "Linear", "LinearFilters", 1092);
    m_noise = new OptionPage(nullptr, skin, kNoiseFields, "Adaptive Noise", "Adaptivenoise", "FilterParameter", 1072);
    m_tabs->addTab(m_linear, m_linear->windowTitle());
    m_tabs->addTab(m_noise, m_noise->windowTitle());
    // Built and read back, never shown: its values pass through unchanged.
    m_contrast = new ContrastPage(this);
    // Qt shows child widgets together with their parent unless they were hidden explicitly, so
    // without this call the page would appear over the sheet.
    m_contrast->hide();
    m_linear->SetValues(values.linear);
    m_noise->SetValues(values.noise);
    m_contrast->SetValues(values.contrast);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(262, 264, 80, 26);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setGeometry(350, 264, 80, 26);
    // OK runs the checking Accept, not QDialog's accept, which Accept calls once both pages pass.
    connect(m_ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

FilterOptionValues OptionSheet::Values() const
{
    return {m_linear->Values(), m_noise->Values(), m_contrast->Values()};
}

// Checks the linear page, then the noise page, and stops at the first refused value, so several
// mistakes are reported one OK at a time. The contrast page is not checked.
void OptionSheet::Accept()
{
    for (OptionPage* page : {m_linear, m_noise}) {
        const auto refused = FirstRefused(page->Fields(), page->Values());
        if (!refused)
            continue;
        const OptionField& field = page->Fields()[static_cast<std::size_t>(*refused)];
        // The tab is switched first because an edit on a hidden page cannot take the focus. The
        // focus moves after the message box has closed, and the selected text lets the next typing
        // replace the refused value.
        m_tabs->setCurrentWidget(page);
        m_prompter.MessageBox("Please enter a whole number from " + std::to_string(field.low) + " to " +
                                  std::to_string(field.high) + ".",
                              "Clarifex", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        page->Edit(*refused)->setFocus();
        page->Edit(*refused)->selectAll();
        return;
    }
    accept();
}

} // namespace qarn::clarifex
