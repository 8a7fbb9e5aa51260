#pragma once
// clsProgressCtrl: the small window that counts the pictures of a still
// export, "%d / %d" above a progress bar; no caption, no buttons.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace qarn::exportqt {

class clsProgressCtrl : public QDialog {
public:
    static constexpr int kTextId = 1365;
    static constexpr int kBarId = 1035;

    explicit clsProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int total, int start);
    void Step(int count);
    void SetValues(int total, int start, int current);
    void GetValues(int* total, int* start, int* current) const;

    QString Text() const;
    const QProgressBar& Bar() const { return *m_progress; }

private:
    void UpdateText();

    QLabel* m_text;
    QProgressBar* m_progress;
    int m_nTotal = 0;
    int m_nCurrent = 0;
    int m_nStart = 0;
};

} // namespace qarn::exportqt
