/*
 * Shows how far a count has come, as text over a bar. SetRange stores the limits and starts the
 * count, Step advances it, and both end in UpdateText, which brings label and bar in line with the
 * stored numbers.
 */
#include "Viewer/export/qt/ProgressCountDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qarn::exportqt {

clsProgressCtrl::clsProgressCtrl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_text(new QLabel(this)), m_progress(new QProgressBar(this))
{
    // 187 x 47 dialog units: a centred text over a bar.
    setFixedSize(280, 76);
    m_text->setAlignment(Qt::AlignCenter);
    m_progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    setStyleSheet("clsProgressCtrl { border: 2px solid #808080; }");
}

void clsProgressCtrl::SetRange(int total, int start)
{
    m_nTotal = total;
    m_nStart = m_nCurrent = start;
    // The range goes in before the value, because QProgressBar ignores a value outside its range.
    m_progress->setRange(static_cast<int16_t>(start), static_cast<int16_t>(total));
    UpdateText();
}

void clsProgressCtrl::Step(int count)
{
    m_nCurrent += count;
    UpdateText();
}

void clsProgressCtrl::SetValues(int total, int start, int current)
{
    m_nTotal = total;
    m_nStart = start;
    m_nCurrent = current;
    UpdateText();
}

void clsProgressCtrl::GetValues(int* total, int* start, int* current) const
{
    *total = m_nTotal;
    *start = m_nStart;
    *current = m_nCurrent;
}

QString clsProgressCtrl::Text() const
{
    return m_text->text();
}

void clsProgressCtrl::UpdateText()
{
    // After SetRange(20, 0) and three Step(1) calls the label reads "3 / 20".
    m_text->setText(QString("%1 / %2").arg(m_nCurrent).arg(m_nTotal));
    m_progress->setValue(m_nCurrent);
}

} // namespace qarn::exportqt
