/*
 * Checks a self-drawn month calendar through mouse clicks and grabbed pixels. Showing a month
 * calls the month-changed callback, which receives the month's length and fills in a mark for each
 * day; pressing a day calls the day-selected callback with that day's mark. The fixture logs both
 * calls. Clicks in the header's left and right zones change the month instead, selecting its first
 * day without reporting a day.
 */
#include "Viewer/skin/calendar/MonthCalCtrlX.h"

#include "SkinScreenshot.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct Selection {
    int year, month, day;
    int32_t mark;
};

class MonthCalCtrlXTest : public ::testing::Test {
protected:
    // The fixed size matters to the tests that click by coordinates: 240 pixels over seven columns
    // make each about 34 wide.
    MonthCalCtrlXTest() : calendar(QStringLiteral("Arial"), true)
    {
        calendar.resize(240, 141);
        calendar.SetMonthChangedCallback([this](int year, int month, int days, CMonthCalCtrlX::DayMarks& marks) {
            askedDays.push_back(days);
            if (year == 2012 && month == 1) {
                // Marks are indexed from zero, so entry 4 is the 5th and entry 16 the 17th. The
                // two values differ so that a test can tell whose mark was reported.
                marks[4] = 1;
                marks[16] = 7;
            }
        });
        calendar.SetDaySelectedCallback(
            [this](int year, int month, int day, int32_t mark) { selections.push_back({ year, month, day, mark }); });
    }

    void ClickAt(QPoint point) { QTest::mouseClick(&calendar, Qt::LeftButton, {}, point); }
    QPoint PrevPoint() const { return { 5, 9 }; }
    QPoint NextPoint() const { return { calendar.width() - 5, 9 }; }

    // Whether any pixel of the day's cell has exactly this colour.
    bool CellHasColour(int day, QRgb colour)
    {
        // Masking with 0xFFFFFF drops the alpha byte, so only red, green and blue have to match.
        const QImage image = calendar.grab().toImage();
        const QRect cell = calendar.DayCell(day);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return true;
        return false;
    }

    CMonthCalCtrlX calendar;
    std::vector<int> askedDays;
    std::vector<Selection> selections;
};

TEST(CalendarHeader, OrderFollowsTheLanguage)
{
    EXPECT_EQ(CalendarHeader(2011, 12, true), "[ 12-2011 ]");
    EXPECT_EQ(CalendarHeader(2011, 12, false), "[ 2011-12 ]");
    // A month below ten is padded to two digits.
    EXPECT_EQ(CalendarHeader(2012, 3, true), "[ 03-2012 ]");
}

TEST_F(MonthCalCtrlXTest, EachMonthAsksForItsMarksWithItsLength)
{
    struct Case {
        QDate date;
        int days;
    };
    // The February rows cover the leap year rule: 2024 divides by 4, 2000 by 400, while 1900
    // divides by 100 but not by 400 and has 28 days.
    for (const Case& c : { Case{ QDate(2024, 2, 10), 29 }, Case{ QDate(2023, 2, 10), 28 },
             Case{ QDate(2000, 2, 1), 29 }, Case{ QDate(1900, 2, 1), 28 }, Case{ QDate(2012, 4, 30), 30 },
             Case{ QDate(2012, 12, 31), 31 } }) {
        askedDays.clear();
        calendar.SetCurrentDate(c.date);
        // One change of date must ask for the marks exactly once.
        ASSERT_EQ(askedDays.size(), 1u);
        EXPECT_EQ(askedDays.front(), c.days) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(calendar.DaysInShownMonth(), c.days);
        EXPECT_EQ(calendar.SelectedDate(), c.date);
    }
}

// From January 2012 back to December 2011 and forward again. The 15th is not kept: each step
// selects the first. The day callback stays silent, as no day was pressed.
TEST_F(MonthCalCtrlXTest, PrevAndNextCrossTheYearAndSelectTheFirst)
{
    calendar.SetCurrentDate(QDate(2012, 1, 15));
    ClickAt(PrevPoint());
    EXPECT_EQ(calendar.ShownYear(), 2011);
    EXPECT_EQ(calendar.ShownMonth(), 12);
    EXPECT_EQ(calendar.SelectedDate(), QDate(2011, 12, 1));
    ClickAt(NextPoint());
    EXPECT_EQ(calendar.SelectedDate(), QDate(2012, 1, 1));
    EXPECT_TRUE(selections.empty());
}

TEST_F(MonthCalCtrlXTest, AClickBetweenTheZonesOrOnAnEmptyCellChangesNothing)
{
    calendar.SetCurrentDate(QDate(2012, 1, 15));  // 1 January 2012 is a Sunday
    // Each arrow zone is one and a half columns wide: 1.5 * 240 / 7 is 51.4, cut to 51. The first
    // and third points, x 52 and 189, therefore lie just inside the space between the zones.
    const int zone = static_cast<int>(1.5 * (calendar.width() / 7.0));
    // The fourth point is in the sixth row, at y 40 + 5 * 16 + 8 = 128. January 2012 starts in the
    // first column and its 31 days end in the fifth row, so that cell is empty. The last point, y
    // 30, is above the day cells, which begin at y 40.
    for (QPoint point : { QPoint(zone + 1, 9), QPoint(calendar.width() / 2, 9),
             QPoint(calendar.width() - zone, 9), QPoint(calendar.width() - 2, 40 + 5 * 16 + 8),
             QPoint(5, 30) }) {
        ClickAt(point);
        EXPECT_EQ(calendar.SelectedDate(), QDate(2012, 1, 15)) << point.x() << "," << point.y();
    }
    EXPECT_TRUE(selections.empty());
}

TEST_F(MonthCalCtrlXTest, APressedDayIsSelectedAndReportedWithItsMark)
{
    calendar.SetCurrentDate(QDate(2012, 1, 15));
    ClickAt(calendar.DayCell(17).center());
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].year, 2012);
    EXPECT_EQ(selections[0].month, 1);
    EXPECT_EQ(selections[0].day, 17);
    // The value the month callback stored in entry 16 comes back unchanged.
    EXPECT_EQ(selections[0].mark, 7);
    EXPECT_EQ(calendar.SelectedDate(), QDate(2012, 1, 17));
}

// Tries both an arrow zone and a day cell, since the two take different paths on a press.
TEST_F(MonthCalCtrlXTest, IgnoresTheMouseWhileDisabled)
{
    calendar.SetCurrentDate(QDate(2012, 1, 15));
    calendar.SetDisabled(true);
    ClickAt(PrevPoint());
    ClickAt(calendar.DayCell(3).center());
    EXPECT_EQ(calendar.SelectedDate(), QDate(2012, 1, 15));
    EXPECT_TRUE(selections.empty());
}

TEST_F(MonthCalCtrlXTest, SelectedAndMarkedDaysInTheirColours)
{
    calendar.SetCurrentDate(QDate(2012, 1, 15));
    EXPECT_TRUE(CellHasColour(15, CMonthCalCtrlX::kHighlight));
    EXPECT_TRUE(CellHasColour(5, CMonthCalCtrlX::kMarkedDay));
    // Marks 1 and 7 give the same colour; the 6th, without a mark, has the plain one.
    EXPECT_TRUE(CellHasColour(17, CMonthCalCtrlX::kMarkedDay));
    EXPECT_TRUE(CellHasColour(6, CMonthCalCtrlX::kPlainDay));
    EXPECT_FALSE(CellHasColour(6, CMonthCalCtrlX::kMarkedDay));
    EXPECT_FALSE(CellHasColour(5, CMonthCalCtrlX::kHighlight));
    EXPECT_EQ(calendar.DayCell(1).topLeft(), QPoint(0, 40));  // a Sunday
    // A week later is one row down, 16 pixels.
    EXPECT_EQ(calendar.DayCell(8).topLeft(), QPoint(0, 56));

    ASSERT_TRUE(SaveSkinScreenshot(calendar, "calendar-x.png"));
}

}  // namespace
