/*
 * Ties a calendar to a date field and bolds the days its mask callback reports. A new selection
 * goes to the field and refreshes the marks, while turning the page marks the page shown.
 */
#include "Viewer/skin/calendar/MonthCalCtrlEx.h"

#include <QDateEdit>
#include <QTextCharFormat>

CMonthCalCtrlEx::CMonthCalCtrlEx(QWidget* parent) : QCalendarWidget(parent)
{
    // The field is written first because UpdateDayMarks() reads the month from it.
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        CopySelectionToSource();
        UpdateDayMarks();
    });
    connect(this, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { MarkMonth(QDate(year, month, 1)); });
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate& date) {
        if (m_dateChosen)
            m_dateChosen(date);
        hide();
    });
}

void CMonthCalCtrlEx::UpdateDayMarks()
{
    if (m_source)
        MarkMonth(m_source->date());
}

void CMonthCalCtrlEx::MarkMonth(const QDate& keyDate)
{
    if (!m_dayMask || !keyDate.isValid())
        return;
    m_mask = m_dayMask(keyDate.toString(QStringLiteral("yyyyMMdd")).toStdString());
    // A null date clears the formats of all dates, so the previous month's bold days do not
    // linger.
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Day 1 is bit 0, so day 3 tests bit 2.
    for (int day = 1; day <= keyDate.daysInMonth(); ++day)
        if (m_mask & (1u << (day - 1)))
            setDateTextFormat(QDate(keyDate.year(), keyDate.month(), day), bold);
}

void CMonthCalCtrlEx::CopySelectionToSource()
{
    if (m_source)
        m_source->setDateTime(QDateTime(selectedDate(), QTime(0, 0)));
}
