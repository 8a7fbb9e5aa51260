#include "Viewer/skin/dialogs/Processing.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

ProcessingTexts ProcessingTextsFor(std::string_view languageCode)
{
    if (languageCode == "mex")
        return { QStringLiteral("Por favor, espere un momento."), QStringLiteral("Procesando archivos...") };
    return { QStringLiteral("Please wait for a moment."), QStringLiteral("Processing Files...") };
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
    setFixedSize(sizeHint().expandedTo(QSize(220, 0)));
}

void CProcessing::SetPos(int percent) { m_progress->setValue(std::clamp(percent, 0, 100)); }

int CProcessing::Pos() const { return m_progress->value(); }
