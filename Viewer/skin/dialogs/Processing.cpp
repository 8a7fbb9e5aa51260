/*
 * Builds a small modeless progress window from two texts, which ProcessingTextsFor reads from a
 * string table; Qt's parent ownership deletes the child widgets with the window.
 */
#include "Viewer/skin/dialogs/Processing.h"

#include "Viewer/skin/qt/SkinDialogTexts.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

ProcessingTexts ProcessingTextsFor(const qarn::lang::StringTable& strings)
{
    ProcessingTexts texts;
    // Template 1035: the caption and the text 1380 above the bar.
    AssignDialogTexts(strings, 1035, { { &texts.title, qarn::lang::kDialogCaption }, { &texts.label, 1380 } });
    return texts;
}

CProcessing::CProcessing(const ProcessingTexts& texts, QWidget* parent) : QDialog(parent)
{
    setModal(false);
    setWindowTitle(texts.title);
    auto* label = new QLabel(texts.label, this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_progress);
    // The size is taken once the layout holds both widgets, so the hint covers them; the width is
    // at least 220 and the height stays as hinted.
    setFixedSize(sizeHint().expandedTo(QSize(220, 0)));
}

void CProcessing::SetPos(int percent) { m_progress->setValue(std::clamp(percent, 0, 100)); }

int CProcessing::Pos() const { return m_progress->value(); }
