#pragma once
// The please-wait window shown while the program does a long piece of work
// on the user-interface thread: a title, a line of text and a progress bar
// from 0 to 100 that its user moves. It runs no loop of its own; deleting it
// takes the window away, shown or not.

#include <QDialog>

class QProgressBar;

namespace qarn::lang {
class StringTable;
}

struct ProcessingTexts {
    QString title = QStringLiteral("Please wait for a moment.");
    QString label = QStringLiteral("Processing Files...");
};

// The window's texts from the string table of the user-interface language
// (its template 1035); what the table lacks stays English.
ProcessingTexts ProcessingTextsFor(const qarn::lang::StringTable& strings);

class CProcessing : public QDialog {
public:
    explicit CProcessing(const ProcessingTexts& texts = {}, QWidget* parent = nullptr);

    // The bar's position, a percentage; values outside 0..100 are clamped.
    void SetPos(int percent);
    int Pos() const;

private:
    QProgressBar* m_progress = nullptr;
};
