#pragma once
// clsSaveMotion: the page "Copy Video(MPEG Format)": a span of minutes of
// the hour a camera shows, as the recording's bare video stream (".MPG"),
// with a progress bar.

#include "Viewer/export/qt/SavePage.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;

namespace qarn::exportqt {

class clsSaveMotion : public SavePage {
public:
    static constexpr int kStartMinuteId = 1069;
    static constexpr int kEndMinuteId = 1067;
    static constexpr int kProgressId = 1108;

    explicit clsSaveMotion(SavePageServices services, QWidget* parent = nullptr);
    ~clsSaveMotion() override;

    QLineEdit& StartMinute() { return *m_startMinute; }
    QLineEdit& EndMinute() { return *m_endMinute; }
    QProgressBar& Progress() { return *m_progress; }

    void OnStartCopy();

private:
    void OnCameraChanged();
    void EnableControls(bool enable) override;
    void FormatStarted() override;
    void FormatEnded() override;
    void OnFormatTimer();
    void Finished(exporting::ExportResult result);

    QRadioButton* m_qsf;
    QRadioButton* m_mpeg;
    QLabel* m_startHour;
    QLabel* m_endHour;
    QLineEdit* m_startMinute;
    QLineEdit* m_endMinute;
    QProgressBar* m_progress;
    QTimer* m_formatTimer;
};

} // namespace qarn::exportqt
