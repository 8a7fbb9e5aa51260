/*
 * Opens and closes a month calendar in answer to mouse presses on the date picker. The constructor
 * places the calendar for the language, hides it and installs this object as the picker's event
 * filter. From then on the filter judges the position of each press and calls Show with the
 * result.
 */
#include "Viewer/shell/viewqt/TemplateCalendar.h"

#include "Viewer/shell/view/CalendarStep.h"

#include <QDateEdit>
#include <QMouseEvent>

namespace qarn::viewqt {

TemplateCalendar::TemplateCalendar(
    QWidget& view, QDateEdit& picker, int languageIndex, CMonthCalCtrlEx::DayMaskCallback recordedDays)
    : QObject(&view), m_picker(picker), m_calendar(new CMonthCalCtrlEx(&view))
{
    const PixelRect place = qarn::view::TemplateCalendarRect(languageIndex);
    m_calendar->setGeometry(place.left, place.top, place.Width(), place.Height());
    m_calendar->SetDayMaskCallback(std::move(recordedDays));
    m_calendar->SetDateSource(&picker);
    m_calendar->hide();
    picker.installEventFilter(this);
}

void TemplateCalendar::Show(bool shown)
{
    if (!shown) {
        m_calendar->hide();
        return;
    }
    // The picker's date goes in before the marks are updated, so that they belong to its month.
    m_calendar->setSelectedDate(m_picker.date());
    m_calendar->UpdateDayMarks();
    m_calendar->show();
    m_calendar->raise();
}

// A press on the picker's right-hand end opens the calendar and goes no
// further; any other press on the picker closes it.
bool TemplateCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_picker || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    // The press position is relative to the picker, so it can be compared with the picker's width.
    const bool opens = qarn::view::OpensTemplateCalendar(press->position().toPoint().x(), m_picker.width());
    Show(opens);
    return opens;
}

} // namespace qarn::viewqt
