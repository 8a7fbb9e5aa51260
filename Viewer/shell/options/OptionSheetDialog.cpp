/*
 * Builds the tabs from the list for the layout and connects each control to a handler that writes
 * straight into the setup's play state and drive letters, so Cancel takes nothing back. The rules
 * for the CD search and the volume are in the view functions; the handlers here pass them the
 * widget's state and carry out the result. Leaving the password page is reported from two places,
 * a tab change and the closing of the sheet.
 */
#include "Viewer/shell/options/OptionSheetDialog.h"

#include "Viewer/shell/options/PrinterWizard.h"

#include "Platform/Prompter.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/state/PlayState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarn::shell {

namespace {

// Template and control ids of the pages.
constexpr uint32_t kPrinterTemplate = 343;
// The control ids also become the widgets' object names, by which they can be found.
constexpr uint32_t kAddPrinterButton = 1062;
constexpr uint32_t kSearchTemplate = 360;
constexpr uint32_t kCdSearchBox = 1095;
constexpr int kVolumeSlider = 3001;

// An empty text from the string table gives way to the English one.
QString TextOr(const std::string& text, const char* english)
{
    return QString::fromStdString(text.empty() ? std::string(english) : text);
}

// The layout makes the page the control's parent, so the page deletes it; the stretch keeps the
// control at the top.
QWidget* PageWith(QWidget* control)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(control, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

} // namespace

// The setup is kept by reference and must outlive the dialog.
OptionSheetDialog::OptionSheetDialog(OptionSheetSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    m_tabs = new QTabWidget(this);
    // Every tab in sight: the sheet is as wide as its tabs need.
    m_tabs->setUsesScrollButtons(false);
    for (const view::OptionTab& tab : view::OptionTabsOf(setup.skin))
        m_tabs->addTab(MakePage(tab.page), TextOr(setup.strings.Text(tab.stringId), tab.english));
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. The signal names only the new tab, so m_shownPage remembers the one being
    // left; its initial 0 fits the first tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        LeavePage(m_shownPage);
        m_shownPage = index;
    });

    // OK and Cancel at the two right-hand places; there is no Apply.
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    setMinimumSize(360, 240);
}

QWidget* OptionSheetDialog::MakePage(view::OptionPage page)
{
    switch (page) {
    case view::OptionPage::SetupPassword:
        // Without a builder the tab shows a blank page. In a layout without this tab
        // m_passwordPage stays null and LeavePage does nothing.
        m_passwordPage = m_setup.passwordPage ? m_setup.passwordPage() : new QWidget;
        return m_passwordPage;
    case view::OptionPage::AddPrinter:
        return MakePrinterPage();
    case view::OptionPage::SearchOption:
        return MakeSearchPage();
    case view::OptionPage::VolumeControl:
        return MakeVolumePage();
    }
    return new QWidget;
}

QWidget* OptionSheetDialog::MakePrinterPage()
{
    m_addPrinter = new QPushButton(
        TextOr(m_setup.strings.DialogText(kPrinterTemplate, kAddPrinterButton), "Add Printer"));
    m_addPrinter->setObjectName(QString::number(kAddPrinterButton));
    connect(m_addPrinter, &QPushButton::clicked, this, &OptionSheetDialog::StartPrinterWizard);
    return PageWith(m_addPrinter);
}

QWidget* OptionSheetDialog::MakeSearchPage()
{
    m_cdSearch = new QCheckBox(TextOr(m_setup.strings.DialogText(kSearchTemplate, kCdSearchBox), "CD Search"));
    m_cdSearch->setObjectName(QString::number(kCdSearchBox));
    // Any value but 1 is off.
    const bool searchAll = m_setup.play.bSearchAllDrives.load() == 1;
    // Written back so that other readers find 0 or 1 as well: a 5, for example, becomes 0.
    m_setup.play.bSearchAllDrives = searchAll ? 1 : 0;
    m_cdSearch->setChecked(searchAll);
    // clicked, unlike toggled, is not emitted by setChecked, so the handler can correct the box
    // without calling itself.
    connect(m_cdSearch, &QCheckBox::clicked, this, &OptionSheetDialog::OnCdSearchClicked);
    return PageWith(m_cdSearch);
}

QWidget* OptionSheetDialog::MakeVolumePage()
{
    m_volume = new QSlider(Qt::Horizontal);
    m_volume->setObjectName(QString::number(kVolumeSlider));
    m_volume->setRange(-1, 10000);
    m_volume->setPageStep(1000);
    m_volume->setMinimumWidth(300);
    // The range has to be set first, or the slider would cut the value to its default maximum of
    // 99. Setting the value here applies no volume, as the signals connected below come only from
    // the operator's actions.
    m_volume->setValue(m_setup.play.nVolume.load());
    // Dragging reports code 5, which changes nothing; releasing the thumb
    // or a step by key, click or wheel reports 8 with the new position.
    connect(m_volume, &QSlider::sliderReleased, this, [this] { OnVolumeSlider(view::kSliderEndTracking); });
    connect(m_volume, &QSlider::actionTriggered, this, [this](int action) {
        OnVolumeSlider(action == QAbstractSlider::SliderMove ? view::kSliderTracking : view::kSliderEndTracking);
    });
    return PageWith(m_volume);
}

void OptionSheetDialog::StartPrinterWizard()
{
    // A wizard already open is left to the operator: another program's
    // window cannot be raised from here.
    if (m_setup.printer.Run() != PrinterWizard::Start::Failed)
        return;
    // value(0) gives an empty name for an empty command, which Run() also reports as Failed.
    const std::string program = m_setup.printer.Command().value(0).toStdString();
    m_setup.prompter.MessageBox("Cannot start the printer set-up program \"" + program + "\".", "",
        platform::MB_OK | platform::MB_ICONERROR);
}

void OptionSheetDialog::OnCdSearchClicked(bool ticked)
{
    // The result may differ from the click, so the box is set again from it. Without a
    // searchAllDrives value the play state keeps its own, while the drive letters are replaced at
    // every click.
    const view::CdSearchState state = view::OnCdSearchClicked(ticked, m_setup.runFromBackup, m_setup.cdSearch);
    m_cdSearch->setChecked(state.checked);
    if (state.searchAllDrives)
        m_setup.play.bSearchAllDrives = *state.searchAllDrives ? 1 : 0;
    m_setup.cdDrives = state.cdDrives;
}

void OptionSheetDialog::OnVolumeSlider(int code)
{
    // actionTriggered comes before the slider takes over its new value, so value() would still be
    // the old one; sliderPosition() is already the new one.
    const std::optional<int> volume = view::VolumeFromSlider(code, m_volume->sliderPosition());
    if (!volume)
        return;
    m_setup.play.nVolume = *volume;
    if (m_setup.applyVolume)
        m_setup.applyVolume(*volume);
}

void OptionSheetDialog::LeavePage(int index)
{
    // Does nothing for other tabs, so callers may pass whichever index is being left.
    if (m_passwordPage && m_tabs->widget(index) == m_passwordPage && m_setup.passwordPageLeft)
        m_setup.passwordPageLeft();
}

void OptionSheetDialog::done(int result)
{
    // Accept and reject both end here. Closing changes no tab, so the page in front is reported as
    // left here, before the dialog closes.
    LeavePage(m_tabs->currentIndex());
    QDialog::done(result);
}

bool ShowOptionSheet(QWidget* parent, OptionSheetSetup& setup)
{
    OptionSheetDialog sheet(setup, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace qarn::shell
