#pragma once
// The month calendar that drops below a date field: the days that hold
// recordings are bold, learnt from a day-mask callback (normally the
// recorded days on the drives); a changed selection is written back to the
// date field, and a chosen day hides the calendar and tells its owner.

#include <QCalendarWidget>

#include <cstdint>
#include <functional>
#include <string>

class QDateEdit;

class CMonthCalCtrlEx : public QCalendarWidget {
public:
    // Given a date as "YYYYMMDD", the mask of its month: bit d - 1 for day d.
    using DayMaskCallback = std::function<int32_t(std::string monthKey)>;
    using DateChosen = std::function<void(const QDate&)>;

    explicit CMonthCalCtrlEx(QWidget* parent = nullptr);

    void SetDayMaskCallback(DayMaskCallback callback) { m_dayMask = std::move(callback); }
    void SetDateSource(QDateEdit* source) { m_source = source; }
    // Without a callback, choosing a day only hides the calendar.
    void SetDateChosenCallback(DateChosen callback) { m_dateChosen = std::move(callback); }

    // Asks for the mask of the date field's month and bolds its days.
    void UpdateDayMarks();
    int32_t DayMask() const { return m_mask; }

private:
    void MarkMonth(const QDate& keyDate);
    void CopySelectionToSource();

    DayMaskCallback m_dayMask;
    DateChosen m_dateChosen;
    QDateEdit* m_source = nullptr;
    int32_t m_mask = 0;
};
