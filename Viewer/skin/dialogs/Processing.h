#pragma once
// The please-wait window shown while the program does a long piece of work
// on the user-interface thread: a title, a line of text and a progress bar
// from 0 to 100 that its user moves. It runs no loop of its own; deleting it
// takes the window away, shown or not.

#include <QDialog>

#include <string_view>

class QProgressBar;

struct ProcessingTexts {
    QString title;
    QString label;
};

// The window's texts in the user-interface language: Spanish for the Mexican
// language ("mex"), English otherwise.
ProcessingTexts ProcessingTextsFor(std::string_view languageCode);

class CProcessing : public QDialog {
public:
    explicit CProcessing(const ProcessingTexts& texts = ProcessingTextsFor("usa"), QWidget* parent = nullptr);

    // The bar's position, a percentage; values outside 0..100 are clamped.
    void SetPos(int percent);
    int Pos() const;

private:
    QProgressBar* m_progress = nullptr;
};
