/*
 * Checks a calendar widget tied to a date edit. A selection is written to the date edit, the day
 * mask callback is asked with the date as a yyyyMMdd key, and the bits it returns decide which
 * days of that month are bold. The fixture's callback logs each key it receives, so tests can see
 * when and for which day the calendar asked.
 */
#include "Viewer/skin/calendar/MonthCalCtrlEx.h"

#include "SkinScreenshot.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QTest>
#include <QTextCharFormat>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class MonthCalCtrlExTest : public ::testing::Test {
protected:
    MonthCalCtrlExTest()
    {
        source.setDate(QDate(2012, 3, 9));
        calendar.SetDateSource(&source);
        // Bit 0 stands for day 1, so 0x00010010, bits 4 and 16, marks the 5th and 17th of March
        // 2012. Any other month gets 0x1, its first day.
        calendar.SetDayMaskCallback([this](std::string key) {
            keys.push_back(key);
            return key.substr(0, 6) == "201203" ? 0x00010010 : 0x1;
        });
        calendar.setSelectedDate(QDate(2012, 3, 9));
        // Forgets the keys asked for during the setup, so a test sees just its own.
        keys.clear();
    }

    bool Bold(const QDate& date) const { return calendar.dateTextFormat(date).fontWeight() == QFont::Bold; }

    // The centre of the day's cell in the calendar's own table.
    QPoint CellOf(int day, QAbstractItemView*& view)
    {
        // The view is handed back as well, because the point is relative to its viewport and the
        // click must go there.
        view = calendar.findChild<QAbstractItemView*>();
        const QAbstractItemModel* model = view->model();
        for (int row = 1; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                // Row 0 holds the weekday names, so the search starts at row 1. Days of
                // neighbouring months are in the grid too and the first match wins: 29 would find
                // February's cell in March 2012, while 17 occurs once.
                const QModelIndex index = model->index(row, column);
                if (model->data(index).toInt() == day)
                    return view->visualRect(index).center();
            }
        return {};
    }

    QDateEdit source;
    CMonthCalCtrlEx calendar;
    std::vector<std::string> keys;
};

TEST_F(MonthCalCtrlExTest, RecordedDaysOfTheSourceMonthAreBold)
{
    calendar.UpdateDayMarks();
    ASSERT_EQ(keys, std::vector<std::string>{ "20120309" });
    EXPECT_EQ(calendar.DayMask(), 0x00010010);
    // Checks all 31 days, so a mask read one bit off would show.
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(Bold(QDate(2012, 3, day)), day == 5 || day == 17) << day;
}

TEST_F(MonthCalCtrlExTest, ASelectionGoesToTheSourceAndRemarksItsMonth)
{
    calendar.UpdateDayMarks();
    calendar.setSelectedDate(QDate(2012, 4, 2));
    EXPECT_EQ(source.dateTime(), QDateTime(QDate(2012, 4, 2), QTime(0, 0)));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "20120402");
    EXPECT_TRUE(Bold(QDate(2012, 4, 1)));
    // The marks of the month left behind must be cleared, not just added to.
    EXPECT_FALSE(Bold(QDate(2012, 3, 5)));
}

TEST_F(MonthCalCtrlExTest, AChosenDayIsReportedAndHidesTheCalendar)
{
    std::vector<QDate> chosen;
    calendar.SetDateChosenCallback([&](const QDate& date) { chosen.push_back(date); });
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    QAbstractItemView* view = nullptr;
    const QPoint cell = CellOf(17, view);
    ASSERT_FALSE(cell.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), QDate(2012, 3, 17));
    EXPECT_FALSE(calendar.isVisible());
    EXPECT_EQ(source.date(), QDate(2012, 3, 17));
}

TEST_F(MonthCalCtrlExTest, SavesTheCalendarWithMarkedDays)
{
    calendar.UpdateDayMarks();
    calendar.resize(267, 180);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    ASSERT_TRUE(SaveSkinScreenshot(calendar, "calendar-ex.png"));
}

}  // namespace
