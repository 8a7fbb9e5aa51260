#pragma once
// A month calendar drawn in the skin's colours: a header with the month and
// " Prev " / " Next " zones, a row of weekday names and the grid of days.
// Each shown month asks its owner for the day marks; a pressed day is
// reported on release.

#include <QDate>
#include <QFont>
#include <QWidget>

#include <array>
#include <functional>

// "[ MM-YYYY ]" in English, "[ YYYY-MM ]" otherwise.
QString CalendarHeader(int year, int month, bool english);

class CMonthCalCtrlX : public QWidget {
public:
    using DayMarks = std::array<int32_t, 31>;
    // (year, month, days in the month, marks to fill)
    using MonthChanged = std::function<void(int, int, int, DayMarks&)>;
    // (year, month, day, that day's mark)
    using DaySelected = std::function<void(int, int, int, int32_t)>;

    static constexpr QRgb kBackground = qRgb(80, 80, 80);
    static constexpr QRgb kText = qRgb(255, 255, 255);
    static constexpr QRgb kPlainDay = qRgb(192, 192, 192);
    static constexpr QRgb kMarkedDay = qRgb(255, 180, 180);
    static constexpr QRgb kHighlight = qRgb(255, 255, 0);
    static constexpr int kHeaderHeight = 18;
    static constexpr int kGridTop = 40;
    static constexpr int kRowHeight = 16;

    // `fontFamily`: the language's face name; `english`: the header's order.
    CMonthCalCtrlX(const QString& fontFamily, bool english, QWidget* parent = nullptr);

    void SetCurrentDate(const QDate& date);
    void SetMonthChangedCallback(MonthChanged callback) { m_monthChanged = std::move(callback); }
    void SetDaySelectedCallback(DaySelected callback) { m_daySelected = std::move(callback); }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    // Mouse moves, pressed or not, also reach the parent at the same point
    // in its coordinates (the post-processing program's calendar).
    void SetPassMovesToParent(bool pass);

    int ShownYear() const { return m_lastDay.year(); }
    int ShownMonth() const { return m_lastDay.month(); }
    int DaysInShownMonth() const { return m_lastDay.day(); }
    // The selected day, invalid while none.
    QDate SelectedDate() const;
    // A day's cell as painted.
    QRect DayCell(int day) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int FirstColumn() const;  // 0 Sunday .. 6 Saturday
    int DayAt(const QPointF& point) const;
    int32_t Mark(int day) const { return day >= 1 && day <= 31 ? m_marks[day - 1] : 0; }

    QFont m_font;
    bool m_english;
    QDate m_firstDay;
    QDate m_lastDay;
    int m_selDay = -1;
    int m_selMonth = -1;
    int m_selYear = -1;
    DayMarks m_marks{};
    bool m_prevDown = false;
    bool m_nextDown = false;
    bool m_dayDown = false;
    bool m_disabled = false;
    bool m_passMoves = false;
    MonthChanged m_monthChanged;
    DaySelected m_daySelected;
};
