/*
 * Draws a one-month calendar by hand and turns clicks into month changes or day selections.
 * SetCurrentDate() is the one route to another month: it moves the shown month and the selection
 * together and asks the owner for that month's marks. Painting and hit testing share the same grid
 * arithmetic, so a change to the layout must be made in both. A press records what was hit, and
 * the release reports a chosen day and clears the pressed flags.
 */
#include "Viewer/skin/calendar/MonthCalCtrlX.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr const char* kWeekdays[] = { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" };

// QRect built from two points includes both, so each zone is 28 pixels wide and 18 high.
QRect PrevZone(const QRect& r) { return QRect(QPoint(r.left() + 2, r.top()), QPoint(r.left() + 29, r.top() + 17)); }

QRect NextZone(const QRect& r) { return QRect(QPoint(r.right() - 29, r.top()), QPoint(r.right() - 2, r.top() + 17)); }

}  // namespace

// March 2024 reads "[ 03-2024 ]" in English and "[ 2024-03 ]" otherwise.
QString CalendarHeader(int year, int month, bool english)
{
    return english ? QString::asprintf("[ %02d-%04d ]", month, year) : QString::asprintf("[ %04d-%02d ]", year, month);
}

// Starts on the current month without asking for marks; they arrive with the first
// SetCurrentDate() made after a month callback is set.
CMonthCalCtrlX::CMonthCalCtrlX(const QString& fontFamily, bool english, QWidget* parent)
    : QWidget(parent), m_font(fontFamily), m_english(english)
{
    // The narrow face the calendar was laid out for: 16 pixels high cells,
    // about 6 pixels a character.
    m_font.setPixelSize(12);
    m_font.setStretch(QFont::SemiCondensed);
    m_font.setStyleStrategy(QFont::NoAntialias);
    const QDate today = QDate::currentDate();
    m_firstDay = QDate(today.year(), today.month(), 1);
    m_lastDay = QDate(today.year(), today.month(), today.daysInMonth());
    m_selMonth = today.month();
    m_selYear = today.year();
}

void CMonthCalCtrlX::SetCurrentDate(const QDate& date)
{
    m_selDay = date.day();
    m_firstDay = QDate(date.year(), date.month(), 1);
    m_lastDay = QDate(date.year(), date.month(), date.daysInMonth());
    m_selYear = m_lastDay.year();
    m_selMonth = m_lastDay.month();
    // The callback runs on every call, even if the month stays the same. The marks are zeroed
    // first so that none of the old month's remain where the owner fills in nothing.
    if (m_monthChanged) {
        m_marks.fill(0);
        m_monthChanged(ShownYear(), ShownMonth(), DaysInShownMonth(), m_marks);
    }
    update();
}

QDate CMonthCalCtrlX::SelectedDate() const
{
    // A day below 1 means no selection and gives a null date.
    return m_selDay < 1 ? QDate() : QDate(m_selYear, m_selMonth, m_selDay);
}

// Qt counts Monday as 1 and Sunday as 7, so the remainder puts Sunday in column 0, matching the
// weekday names.
int CMonthCalCtrlX::FirstColumn() const { return m_firstDay.dayOfWeek() % 7; }

// Counts cells from the top left of the grid. If the 1st is a Wednesday (column 3), day 12 has
// index 3 + 12 - 1 = 14, which is row 2, column 0.
QRect CMonthCalCtrlX::DayCell(int day) const
{
    const int w = width() / 7;
    const int index = FirstColumn() + day - 1;
    return QRect(index % 7 * w, kGridTop + index / 7 * kRowHeight, w, kRowHeight);
}

void CMonthCalCtrlX::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    const QRect r = rect();
    const int w = r.width() / 7;
    painter.fillRect(r, QColor(kBackground));

    painter.setPen(QColor(kText));
    painter.drawText(QRect(r.left(), r.top(), r.width(), kHeaderHeight), Qt::AlignCenter,
                     CalendarHeader(ShownYear(), ShownMonth(), m_english));
    // A pressed word is highlighted and shifted by one pixel; TextDontClip lets it run past its
    // narrow zone.
    auto zone = [&](const QRect& area, Qt::Alignment side, bool down, const char* text) {
        painter.setPen(QColor(down ? kHighlight : kText));
        painter.drawText(down ? area.translated(1, 1) : area, side | Qt::AlignVCenter | Qt::TextDontClip,
                         QString::fromLatin1(text));
    };
    zone(PrevZone(r), Qt::AlignLeft, m_prevDown, " Prev ");
    zone(NextZone(r), Qt::AlignRight, m_nextDown, " Next ");

    int top = r.top() + 21;
    painter.setPen(QColor(kText));
    painter.drawLine(r.left() + 2, top - 2, r.right() - 2, top - 2);
    for (int column = 0; column < 7; ++column)
        painter.drawText(QRect(r.left() + column * w, top, w, kRowHeight), Qt::AlignCenter,
                         QString::fromLatin1(kWeekdays[column]));
    top += 19;
    painter.drawLine(r.left() + 2, top - 2, r.right() - 2, top - 2);

    // The day number alone is not enough: the selection is highlighted only in its own year and
    // month.
    const bool selectedShown = m_selYear == ShownYear() && m_selMonth == ShownMonth();
    for (int day = 1; day <= DaysInShownMonth(); ++day) {
        const QRect cell = DayCell(day);
        // Selection is tested before the mark, so a selected day with a mark looks like any other
        // selected day.
        if (selectedShown && day == m_selDay) {
            painter.setPen(QColor(kHighlight));
            painter.drawText(cell, Qt::AlignCenter, QStringLiteral(" %1 ").arg(day));
        } else if (Mark(day) != 0) {
            painter.setPen(QColor(kMarkedDay));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day));
            // The second drawing, one pixel to the right, thickens the digits of a marked day.
            painter.drawText(cell.translated(1, 0), Qt::AlignCenter, QString::number(day));
        } else {
            painter.setPen(QColor(kPlainDay));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day));
        }
    }
}

// The inverse of DayCell(), giving -1 outside the days of the month. With the 1st in column 3, row
// 2 and column 0 give 14 + 0 - 3 + 1 = 12.
int CMonthCalCtrlX::DayAt(const QPointF& point) const
{
    const double w = width() / 7.0;
    const int column = static_cast<int>(std::floor(point.x() / w));
    // floor() turns a point just above the grid into row -1, which is rejected; a plain cast would
    // round it to row 0.
    const int row = static_cast<int>(std::floor((point.y() - kGridTop) / kRowHeight));
    if (column < 0 || column > 6 || row < 0)
        return -1;
    const int day = row * 7 + column - FirstColumn() + 1;
    return day >= 1 && day <= DaysInShownMonth() ? day : -1;
}

void CMonthCalCtrlX::mousePressEvent(QMouseEvent* event)
{
    if (m_disabled || event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // The clickable areas are one and a half columns wide, larger than the drawn words. At a width
    // of 210 each is 45 pixels: x up to 45 goes back, x above 165 goes forward, and the header
    // between them does nothing.
    const int zoneWidth = static_cast<int>(1.5 * (width() / 7.0));
    if (point.y() <= kHeaderHeight) {
        if (point.x() <= zoneWidth) {
            m_prevDown = true;
            // Stepping from the first of the month avoids clipping a late day to a shorter month,
            // and also makes day 1 the new selection.
            SetCurrentDate(m_firstDay.addMonths(-1));
        } else if (point.x() > width() - zoneWidth) {
            m_nextDown = true;
            SetCurrentDate(m_firstDay.addMonths(1));
        }
    } else if (point.y() > kGridTop) {
        // A cell without a day selects nothing.
        const int day = DayAt(point);
        if (day > 0) {
            // The day is selected and redrawn on the press, but the owner hears of it only on the
            // release.
            m_selDay = day;
            m_selMonth = ShownMonth();
            m_selYear = ShownYear();
            m_dayDown = true;
            update(QRect(0, kGridTop, width(), height() - kGridTop));
        }
    }
}

void CMonthCalCtrlX::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_disabled || event->button() != Qt::LeftButton)
        return;
    // update() only schedules the paint, which comes after the flags are cleared below and so
    // draws the word in its normal look.
    if (m_prevDown)
        update(PrevZone(rect()));
    if (m_nextDown)
        update(NextZone(rect()));
    // Reports the day taken at the press, wherever the pointer is by now.
    if (m_dayDown && m_daySelected)
        m_daySelected(ShownYear(), ShownMonth(), m_selDay, Mark(m_selDay));
    m_prevDown = m_nextDown = m_dayDown = false;
}

void CMonthCalCtrlX::SetPassMovesToParent(bool pass)
{
    m_passMoves = pass;
    // Without tracking, moves would arrive only while a mouse button is held.
    setMouseTracking(pass);
}

void CMonthCalCtrlX::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* parent = parentWidget();
    if (!m_passMoves || !parent)
        return QWidget::mouseMoveEvent(event);
    // The parent expects its own coordinates, so the local position is mapped; the global one
    // stays the same.
    const QPointF at = mapToParent(event->position());
    QMouseEvent forwarded(event->type(), at, event->globalPosition(), event->button(), event->buttons(),
        event->modifiers());
    // sendEvent() delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(parent, &forwarded);
    event->accept(); // the parent heard it once
}
