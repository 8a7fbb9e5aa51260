#pragma once
// The borderless window with a progress bar and one line of text that the
// backup dialog shows while a copy, burn or format runs; Cancel (or Escape)
// sets the cancel flag, which the dialog reads at its next tick.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace qarn::exporting {

class CBackupProgress : public QDialog {
public:
    explicit CBackupProgress(const QString& text, QWidget* parent = nullptr);

    void SetProgress(int position);
    int Position() const;
    bool m_bCancel = false;

protected:
    void reject() override;

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace qarn::exporting
