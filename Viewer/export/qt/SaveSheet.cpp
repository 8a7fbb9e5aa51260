/*
 * Builds the modal tab sheet and controls when it may close. Pages are added before the first
 * show, since showEvent acts on the tabs present then. While a page works, EnableSheet(false)
 * greys Cancel, and reject() reads that same button state to refuse closing.
 */
#include "Viewer/export/qt/SaveSheet.h"

#include "Viewer/export/qt/OwnFormatPage.h"
#include "Viewer/export/qt/SavePage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarn::exportqt {

int CancelOffsetForLocale(uint32_t lcid)
{
    switch (lcid) {
    case 1041: return 152;
    case 1042: return 151;
    default: return 129;
    }
}

clsSaveSheet::clsSaveSheet(QWidget* parent, uint32_t lcid)
    // No system menu: no close box; the sheet closes with Cancel only.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_tabs(new QTabWidget(this)), m_cancel(new QPushButton("Cancel", this)), m_lcid(lcid)
{
    setWindowTitle(kCaption);
    setModal(true);
    m_tabs->setUsesScrollButtons(true); // one row of tabs, never stacked
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    // The row ends where Apply would end; Cancel keeps the offset from it.
    buttons->addSpacing(CancelOffsetForLocale(lcid));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void clsSaveSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    constexpr uint32_t kRussian = 1049;
    // Index 1 exists only with two or more tabs. Going to it and back leaves the first page in
    // front.
    if (m_lcid == kRussian && m_tabs->count() > 1) {
        m_tabs->setCurrentIndex(1);
        m_tabs->setCurrentIndex(0);
    }
}

void clsSaveSheet::AddPage(QWidget* page, const QString& tabText)
{
    m_tabs->addTab(page, tabText);
}

void clsSaveSheet::reject()
{
    // QDialog's close event also ends in reject(), so a close request from the window manager is
    // held back here too.
    if (m_cancel->isEnabled())
        QDialog::reject();
}

void clsSaveSheet::DeviceChange(uint32_t event)
{
    // The two page classes are tried in turn; a tab of neither type is passed over.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (auto* page = dynamic_cast<SavePage*>(m_tabs->widget(i)))
            page->OnDeviceChange(event);
        else if (auto* own = dynamic_cast<CNorvatFileFormat*>(m_tabs->widget(i)))
            own->OnDeviceChange(event);
}

void clsSaveSheet::EnableSheet(bool enable)
{
    m_cancel->setEnabled(enable);
    // Only the tab bar is disabled: disabling the whole QTabWidget would disable the pages inside
    // it as well.
    m_tabs->tabBar()->setEnabled(enable);
}

} // namespace qarn::exportqt
