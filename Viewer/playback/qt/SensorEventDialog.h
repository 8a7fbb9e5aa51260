#pragma once
// clsSensorEvent: the modal dialog of a day's sensor events for one camera.
// The logic is a SensorEventList; this dialog shows its rows sorted in one
// column, its caption and the state of its day buttons.

#include "Viewer/playback/windows/SensorEventList.h"

#include <QDialog>
#include <QLocale>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace qarn::playback {

// The order of the date parts in a locale's short date format.
DateOrder DateOrderOf(const QLocale& locale);

class clsSensorEvent final : public QDialog {
public:
    clsSensorEvent(SensorEventHost& host, platform::Prompter& prompter, platform::Clock& clock,
        const QLocale& locale = QLocale(), QWidget* parent = nullptr);

    QTreeWidget& List() { return *m_list; }
    QComboBox& Cameras() { return *m_cameras; }
    QPushButton& LocateButton() { return *m_locate; }
    QPushButton& PreviousButton() { return *m_previous; }
    QPushButton& NextButton() { return *m_next; }
    QPushButton& CloseButton() { return *m_close; }

private:
    void ShowRows();
    void Locate();
    void StepDay(bool forwards);

    SensorEventList m_events;
    QTreeWidget* m_list;
    QComboBox* m_cameras;
    QPushButton* m_locate;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_close;
};

} // namespace qarn::playback
