#include "Viewer/export/qt/SaveSheet.h"

#include "Viewer/export/qt/SavePage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarn::exportqt {

clsSaveSheet::clsSaveSheet(QWidget* parent)
    // No system menu: no close box; the sheet closes with Cancel only.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_tabs(new QTabWidget(this)), m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle(kCaption);
    setModal(true);
    m_tabs->setUsesScrollButtons(true); // one row of tabs, never stacked
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void clsSaveSheet::AddPage(QWidget* page, const QString& tabText)
{
    m_tabs->addTab(page, tabText);
}

void clsSaveSheet::reject()
{
    if (m_cancel->isEnabled())
        QDialog::reject();
}

void clsSaveSheet::DeviceChange(uint32_t event)
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (auto* page = dynamic_cast<SavePage*>(m_tabs->widget(i)))
            page->OnDeviceChange(event);
}

void clsSaveSheet::EnableSheet(bool enable)
{
    m_cancel->setEnabled(enable);
    m_tabs->tabBar()->setEnabled(enable);
}

} // namespace qarn::exportqt
