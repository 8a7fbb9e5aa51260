/*
 * Shows the state of a running job and collects the wish to stop it. The owner calls SetProgress
 * as the job advances and reads m_bCancel for itself, since nothing here notifies it.
 */
#include "Viewer/export/qt/BackupProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarn::exporting {

CBackupProgress::CBackupProgress(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("BackupProgress");
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_text = new QLabel(text, this);
    m_text->setAlignment(Qt::AlignCenter);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("1386");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    connect(cancel, &QPushButton::clicked, this, &CBackupProgress::reject);
    setFixedSize(280, 100);
}

void CBackupProgress::SetProgress(int position)
{
    m_bar->setValue(position);
    // Borderless and without a taskbar claim of its own, the window is brought forward again with
    // each update.
    raise();
}

int CBackupProgress::Position() const
{
    return m_bar->value();
}

void CBackupProgress::reject()
{
    // Set before the base call hides the window; the object lives on, so its owner can still read
    // the flag.
    m_bCancel = true;
    QDialog::reject();
}

} // namespace qarn::exporting
