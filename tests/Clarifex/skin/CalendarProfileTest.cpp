// The month calendar a "Calendar" rectangle of Clarifex's skin makes: the
// header always year first, no marks, the shown month stepped by its zones.
#include "Clarifex/skin/SkinBuilder.h"

#include "ClarifexShot.h"
#include "SkinTestSkin.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Members are built in this order: folder exists when builder takes its services, and builder is
// destroyed before the window it dressed.
struct Dressed {
    skintest::SkinFolder folder;
    SkinnedWindow main;
    CSkinBuilder builder;
    CMonthCalCtrlX* calendar = nullptr;
    Dressed()
        : builder(folder.Services())
    {
        // Set before the load, because loading shows the window and its paint event draws through
        // this pointer.
        main.builder = &builder;
        folder.Picture("src.bmp", 10, 10);
        folder.Picture("bg.bmp", 240, 200, QColor(0x1B, 0x1E, 0x23));
        folder.Write("I_USA.xml", R"(<Skin><i type="Initialize"><SourceImage1>src.bmp</SourceImage1></i>
            <d type="Dialog" name="Clarifex" rect="0,0,-240,-200">
              <image><name>MainBG</name><file>bg.bmp</file></image>
              <rect><name>Calendar</name><rect>10,10,-210,-160</rect></rect></d></Skin>)");
        // EXPECT, since gtest's ASSERT returns from the function and cannot be used in a
        // constructor. The tests check calendar for null themselves.
        EXPECT_EQ(builder.LoadSkin(&main, "C:\\skin\\I_USA.xml"), 1) << builder.ErrorText();
        calendar = builder.Calendar();
    }
};

TEST(ClarifexCalendar, MonthsShowTheirDaysFromTheirFirstWeekday)
{
    Dressed d;
    ASSERT_NE(d.calendar, nullptr);
    struct Case {
        QDate date;
        int days;
        int firstColumn; // 0 Sunday .. 6 Saturday
    };
    const Case cases[] = {
        { QDate(2008, 2, 10), 29, 5 },  // a leap February
        { QDate(2007, 2, 10), 28, 4 },
        { QDate(2008, 3, 15), 31, 6 },  // starts on a Saturday
        { QDate(2008, 4, 30), 30, 2 },
    };
    // The skin's rectangle has negative last numbers, which mean width and height: 210 wide gives
    // columns of 30, so a Friday start in column 5 lies at 150.
    const int column = d.calendar->width() / 7;
    for (const Case& c : cases) {
        d.calendar->SetCurrentDate(c.date);
        EXPECT_EQ(d.calendar->DaysInShownMonth(), c.days) << c.date.toString().toStdString();
        EXPECT_EQ(d.calendar->DayCell(1).left(), c.firstColumn * column);
        EXPECT_EQ(d.calendar->DayCell(1).top(), CMonthCalCtrlX::kGridTop);
        const QRect eighth = d.calendar->DayCell(8);
        EXPECT_EQ(eighth.left(), c.firstColumn * column) << "a week later, one row down";
        EXPECT_EQ(eighth.top(), CMonthCalCtrlX::kGridTop + CMonthCalCtrlX::kRowHeight);
    }
    d.calendar->SetCurrentDate(QDate(2008, 3, 15));
    EXPECT_EQ(d.calendar->DayCell(2).left(), 0); // after Saturday, Sunday of the next row
}

TEST(ClarifexCalendar, PrevFromJanuaryShowsDecemberWithTheFirstSelected)
{
    Dressed d;
    ASSERT_NE(d.calendar, nullptr);
    d.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.main));
    EXPECT_EQ(CalendarHeader(2007, 12, false), "[ 2007-12 ]");
    d.calendar->SetCurrentDate(QDate(2008, 1, 20));
    // A click at the left end of the header steps back a month, and from January the year must
    // step too.
    QTest::mouseClick(d.calendar, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(d.calendar->ShownYear(), 2007);
    EXPECT_EQ(d.calendar->ShownMonth(), 12);
    EXPECT_EQ(d.calendar->SelectedDate(), QDate(2007, 12, 1));
    // The right end steps forward. The selection lands on the 1st again, not on the 20th chosen at
    // the start.
    QTest::mouseClick(d.calendar, Qt::LeftButton, {}, QPoint(d.calendar->width() - 5, 8));
    EXPECT_EQ(d.calendar->SelectedDate(), QDate(2008, 1, 1));

    // A cell after the last day changes nothing; a day's cell selects it.
    d.calendar->SetCurrentDate(QDate(2008, 2, 10));
    // 29 February 2008 is a Friday, so one cell to the right is still inside the grid, in the
    // Saturday column, but holds no day.
    const QRect last = d.calendar->DayCell(29);
    QTest::mouseClick(d.calendar, Qt::LeftButton, {}, last.center() + QPoint(last.width(), 0));
    EXPECT_EQ(d.calendar->SelectedDate(), QDate(2008, 2, 10));
    QTest::mouseClick(d.calendar, Qt::LeftButton, {}, last.center());
    EXPECT_EQ(d.calendar->SelectedDate(), QDate(2008, 2, 29));
    EXPECT_TRUE(SaveClarifexShot(d.main, "calendar.png"));
}

} // namespace
