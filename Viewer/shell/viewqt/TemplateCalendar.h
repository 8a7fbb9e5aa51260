#pragma once
// The form's calendar: a month calendar with the recorded days in bold that
// drops below the date picker when the picker's right-hand end is clicked,
// writes the chosen day back into the picker and hides again.

#include "Viewer/skin/calendar/MonthCalCtrlEx.h"

#include <QObject>

class QDateEdit;

namespace qarn::viewqt {

class TemplateCalendar final : public QObject {
public:
    // The calendar is a hidden child of `view`.
    TemplateCalendar(QWidget& view, QDateEdit& picker, int languageIndex, CMonthCalCtrlEx::DayMaskCallback recordedDays);

    // Shown with the recorded days of the picker's month marked, or hidden.
    void Show(bool shown);
    CMonthCalCtrlEx& Calendar() const { return *m_calendar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateEdit& m_picker;
    CMonthCalCtrlEx* m_calendar;
};

} // namespace qarn::viewqt
