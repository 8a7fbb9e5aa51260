/*
 * Drives the sensor event dialog by its buttons and camera box, over the logs that the SensorLogs
 * fixture provides. The dialog opens on the day the host has loaded and lists the chosen camera's
 * events; Next and Previous move between days that have some. Locate hands the selected event's
 * day and time to the host. The steps build on each other, so the day and camera left by one are
 * the start of the next.
 */
#include "Screenshots.h"
#include "SensorFixtures.h"
#include "Platform/Messages.h"
#include "Viewer/playback/qt/SensorEventDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;
using SensorEventDialogTest = test::SensorLogs;

QStringList RowsOf(QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows.append(list.topLevelItem(i)->text(0));
    return rows;
}

// The locales are passed in, so the result doesn't depend on the machine's own settings.
TEST(SensorDateOrder, FollowsTheShortDateFormat)
{
    EXPECT_EQ(DateOrderOf(QLocale(QLocale::English, QLocale::UnitedStates)), DateOrder::MonthDayYear);
    EXPECT_EQ(DateOrderOf(QLocale(QLocale::Korean, QLocale::SouthKorea)), DateOrder::YearMonthDay);
    EXPECT_EQ(DateOrderOf(QLocale(QLocale::German, QLocale::Germany)), DateOrder::DayMonthYear);
}

TEST_F(SensorEventDialogTest, ListsStepsAndLocatesByClicks)
{
    host.loaded = {2024, 1, 5};
    clsSensorEvent dialog(host, prompter, clock, QLocale(QLocale::English, QLocale::UnitedStates));
    dialog.resize(360, 300);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Sensor Event List : Jan/05/2024 (Ch:1)");
    EXPECT_EQ(RowsOf(dialog.List()), (QStringList{"10:20:30    (Sensor  3 6)", "10:20:30    (Sensor  3 6)"}))
        << "the log is on two drives";
    EXPECT_EQ(dialog.List().headerItem()->text(0), "List of Sensor Event");
    EXPECT_EQ(dialog.Cameras().count(), 4);
    test::SaveScreenshot(dialog.grab().toImage(), "sensor-event-list");

    dialog.Cameras().setCurrentIndex(1);
    EXPECT_EQ(dialog.windowTitle(), "Sensor Event List : Jan/05/2024 (Ch:2)");
    EXPECT_EQ(RowsOf(dialog.List()), (QStringList{"10:20:30    (Sensor  2)", "10:20:30    (Sensor  2)"}));
    // Back to camera 1, since the search for the next day looks at the chosen camera's events.
    dialog.Cameras().setCurrentIndex(0);

    QTest::mouseClick(&dialog.NextButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.windowTitle(), "Sensor Event List : Jan/09/2024 (Ch:1)") << "the 7th has nothing of camera 1";
    // No later day has events of camera 1, so this click stays on the 9th, disables the button and
    // shows the prompt.
    QTest::mouseClick(&dialog.NextButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.NextButton().isEnabled());
    EXPECT_EQ(prompter.shown, std::vector<std::string>{kNoNextSensorDayText});
    test::SaveScreenshot(dialog.grab().toImage(), "sensor-event-list-last-day");

    dialog.List().setCurrentItem(dialog.List().topLevelItem(0));
    QTest::mouseClick(&dialog.LocateButton(), Qt::LeftButton);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.loaded.day, 9);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].message, msg::WM_GOTO_EVENT_TIME);
    // 3'598'000 ms is 59 minutes 58 seconds, counted from the start of slot 47.
    EXPECT_EQ(host.messages[0].lParam, static_cast<intptr_t>(47 * kSlotTimeHourSlot + 3'598'000));

    // Goes from the 9th straight to the 5th, again past the 7th, and turns Next back on.
    QTest::mouseClick(&dialog.PreviousButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.NextButton().isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Sensor Event List : Jan/05/2024 (Ch:1)");
    QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace qarn::playback
