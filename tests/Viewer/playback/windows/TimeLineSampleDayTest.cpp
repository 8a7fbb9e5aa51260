/*
 * Drives the real widget with the sample archive's day, through mouse clicks and the pixels of its
 * screenshots. The file manager loads the day, and the widget's view takes the files over and
 * rebuilds. Expected positions come from the view's own columns and rectangles, and expected
 * colours from its table, so the tests check that painting agrees with the view. Screenshots are
 * also saved along the way.
 */
#include "SampleArchive.h"
#include "Screenshots.h"
#include "TimeLineFakes.h"
#include "Platform/Messages.h"
#include "Viewer/playback/archive/ArchiveTime.h"
#include "Viewer/playback/qt/TimeLinePainting.h"
#include "Viewer/playback/qt/VindexSearch.h"
#include "Viewer/playback/windows/TimeLineDayLoad.h"

#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;

constexpr int kChannels = 8;

// The sample archive's day loaded into an eight-row time line as the view
// loads it: the file manager's day load, then the time line's.
class TimeLineSampleDayTest : public ::testing::Test {
protected:
    // The widget keeps pointers to the owner, sliders and arrows. They are declared before it so
    // that they are destroyed after it.
    test::FakeViewMessages owner;
    test::FakeSlider channelSlider{0, 100};
    test::FakeSlider timeSlider{0, 1000};
    test::FakeControl up, down, right, left;
    SilentArchiveUi ui;
    clsFileManager manager;
    CVindexSearch widget;

    void SetUp() override
    {
        // The sample drive has to be in place before the manager looks for the day. If the load
        // fails, the ASSERT keeps the test body from running on an empty time line.
        test::UseSampleDrive();
        manager.SetChannelCount(kChannels);
        ASSERT_EQ(manager.LoadDay(2024, 1, 5, 0), 1);
        widget.Create(kChannels, -1, kChannels, 24, 70, &owner, false);
        widget.SetLayout(0, 0, 791, 186, true);
        widget.SetSliders(&channelSlider, &timeSlider);
        widget.SetArrows(&up, &down, &right, &left);
        widget.Rebuild();
        // Comes last because it fills the view that Create and SetLayout have prepared, and it
        // rebuilds the images itself.
        LoadDayIntoTimeLine(widget.View(), *manager.Files(), 0, ui);
    }
    TimeLineView& View() { return widget.View(); }
    QImage Shot() { return widget.grab().toImage(); }
    // Window point of an image point of the grid.
    QPoint Window(int imageX, int imageY)
    {
        // Only the x direction scrolls by pixels, so y needs no correction.
        return {View().GridRect().left + imageX - View().ScrollX(), View().GridRect().top + imageY};
    }
    QColor At(const QImage& shot, int imageX, int imageY) { return shot.pixelColor(Window(imageX, imageY)); }
    int RulerY() { return View().RulerRect().top + 4; }
};

TEST_F(TimeLineSampleDayTest, RepeatedHourStandsLeftOfHourTenWithTheSameLabel)
{
    const TimeLineColumns& columns = View().Columns();
    // One hour more than a plain day: the repeat of hour 10 in slot 21, which ends exactly where
    // slot 20 begins.
    EXPECT_EQ(columns.Count(), 25);
    EXPECT_EQ(columns.Span(21, 0).x1, columns.Span(20, 0).x0);
    const QImage shot = Shot();
    test::SaveScreenshot(shot, "time-line-sample-day");

    // The two labels are the same pixels; hour 9's differs.
    const int labelTop = View().RulerRect().bottom - 20;
    // Cuts out a small box one pixel right of the column's edge, so that the hour line does not
    // enter the comparison.
    auto label = [&](int slot) {
        return shot.copy(View().RulerRect().left + columns.Span(slot, 0).x0 + 1, labelTop, 14, 13);
    };
    EXPECT_EQ(label(21), label(20));
    EXPECT_NE(label(18), label(20));
    // Two blank boxes would also be equal, so at least one pixel must have the text colour.
    bool hasText = false;
    for (int y = 0; y < label(20).height(); ++y)
        for (int x = 0; x < label(20).width(); ++x)
            hasText = hasText || label(20).pixelColor(x, y) == QColorOf(View().Colours()[18]);
    EXPECT_TRUE(hasText);
}

TEST_F(TimeLineSampleDayTest, SegmentsMarksAndHourLinesTakeTheirColours)
{
    const QImage shot = Shot();
    const TimeLineColumns& columns = View().Columns();
    const int rowHeight = View().RowHeight();
    // Collects the x of the hour lines, because segment and mark pixels at those places are
    // skipped below. Column 0 is put in by hand, as the loop begins at slot 2.
    std::set<int> hourLines{0};
    // Slot 0's line lies under the play line at 00:00.
    for (int slot = 2; slot < kHourForms; ++slot) {
        if (columns.HasColumn(slot)) {
            hourLines.insert(columns.Span(slot, 0).x0);
            EXPECT_EQ(At(shot, columns.Span(slot, 0).x0, (kChannels - 1) * rowHeight + 2),
                QColorOf(View().Colours()[12])) << slot;
        }
    }
    // Each segment's middle pixel, where no other segment of its row lies.
    std::set<int> kindsPresent, kindsSeen;
    for (int camera = 0; camera < kChannels; ++camera) {
        std::vector<std::pair<TimeLineItem, SegmentBar>> bars;
        for (int slot = 0; slot < kHourForms; ++slot) {
            for (const TimeLineItem& item : View().Catalogue().Segments(slot, camera)) {
                const auto bar = SegmentBarOf(columns, item, 0);
                ASSERT_TRUE(bar);
                bars.emplace_back(item, *bar);
                kindsPresent.insert(item.kind);
            }
        }
        for (size_t i = 0; i < bars.size(); ++i) {
            const auto& [item, bar] = bars[i];
            // The right edge is exclusive, hence the - 1: a bar from 10 to 14 covers 10 to 13 and
            // is probed at 11.
            const int x = (bar.x0 + bar.x1 - 1) / 2;
            // A pixel counts only if no hour line and no other bar of the same camera covers it,
            // since either could have painted over the colour.
            bool alone = !hourLines.count(x);
            for (size_t j = 0; j < bars.size(); ++j)
                alone = alone && (j == i || x < bars[j].second.x0 || x >= bars[j].second.x1);
            if (!alone)
                continue;
            EXPECT_EQ(At(shot, x, camera * rowHeight + rowHeight / 2), QColorOf(*SegmentColour(item, View().Colours())))
                << camera << " at " << x;
            kindsSeen.insert(item.kind);
        }
    }
    // Skipping pixels could hide a kind altogether, so each kind in the catalogue must have been
    // probed at least once.
    EXPECT_EQ(kindsSeen, kindsPresent);
    EXPECT_TRUE(kindsPresent.count(kSegmentProtected) && kindsPresent.count(kSegmentNormal));
    int marks = 0;
    for (int camera = 0; camera < kChannels; ++camera) {
        for (const uint32_t mark : View().Catalogue().SensorMarks(camera)) {
            // Marks are placed at zoom 0, where the whole day fits and the image is not scrolled.
            const int x = *columns.TimeToX(static_cast<int>(SlotOf(mark)), mark, 0);
            if (hourLines.count(x))
                continue;
            EXPECT_EQ(At(shot, x, camera * rowHeight + 1), QColorOf(View().Colours()[10])) << camera;
            ++marks;
        }
    }
    // Without this the loop would also pass on a day with no marks to probe.
    EXPECT_GT(marks, 0);
}

TEST_F(TimeLineSampleDayTest, ThreeRulerClicksCycleTheZoomAroundTheClickedTime)
{
    // Slot 18 is the plain hour 9, and 1,800,000 milliseconds are its half hour.
    const uint32_t halfPastNine = 18 * kSlotTimeHourSlot + 1'800'000;
    const char* names[] = {"time-line-zoom-4", "time-line-zoom-8", "time-line-zoom-1-again"};
    int shot = 0;
    for (const int zoom : {1, 2, 0}) {
        // The first click goes to the time itself. That click centres it, so the following ones
        // aim at the middle of the grid.
        const int x = zoom == 1 ? View().RulerRect().left + *View().Columns().TimeToX(18, halfPastNine, 0)
                                : View().GridRect().left + View().GridRect().Width() / 2;
        // Has to be read before the click, which changes both the zoom and the scroll used here.
        const uint32_t picked = *View().Columns().TimeAt(x + View().ScrollX() - View().RulerRect().left, View().Zoom());
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(x, RulerY()));
        EXPECT_EQ(View().Zoom(), zoom);
        EXPECT_EQ(timeSlider.shown, zoom != 0);
        EXPECT_EQ(left.shown, zoom != 0);
        EXPECT_EQ(right.shown, zoom != 0);
        const int shownAt = *View().Columns().TimeToX(18, picked, zoom) - View().ScrollX();
        // Zoomed in, the picked time sits in the middle of the grid. At zoom 0 nothing is
        // scrolled, so it returns to its place in the whole day.
        EXPECT_EQ(shownAt, zoom == 0 ? *View().Columns().TimeToX(18, picked, 0) : View().GridRect().Width() / 2);
        // The tolerance is one pixel of a 28 pixel column, about 128.5 seconds, because a click
        // can only pick whole pixels.
        EXPECT_NEAR(static_cast<double>(picked), halfPastNine, 3'599'000.0 / 28);
        test::SaveScreenshot(Shot(), names[shot++]);
    }
    EXPECT_TRUE(channelSlider.shown) << "as many channels as rows";
    EXPECT_TRUE(up.shown);
}

TEST_F(TimeLineSampleDayTest, ClicksOnTitlesAndGridTellTheView)
{
    const int rowHeight = View().RowHeight();
    // One row height plus 5 falls in the second title, which is channel 1. The second 1 in the
    // message is the state the title has changed to.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(20, View().TitleRect().top + rowHeight + 5));
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0], (test::SentMessage{msg::WM_TOGGLE_CHANNEL, 1, 1, false}));
    // A title in state 1 has a black frame at its top and left.
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(View().TitleRect().left, View().TitleRect().top + rowHeight + 3), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(View().TitleRect().left, View().TitleRect().top + 2 * rowHeight + 3), QColor(Qt::white));

    const uint32_t quarterPastTen = 20 * kSlotTimeHourSlot + 900'000;
    const int x = View().GridRect().left + *View().Columns().TimeToX(20, quarterPastTen, 0);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(x, View().GridRect().top + 2 * rowHeight + 3));
    // A click is a press and a release, yet only one message is added, so the two must not both
    // report the time.
    ASSERT_EQ(owner.messages.size(), 2u);
    EXPECT_EQ(owner.messages[1].message, msg::WM_GOTO_PACKED_TIME);
    EXPECT_NEAR(static_cast<double>(owner.messages[1].wParam), quarterPastTen, 3'599'000.0 / 28);
    EXPECT_EQ(owner.messages[1].lParam, 2);
    std::vector<std::string> names{"before"};
    // The list is resized to 33 whatever it held and however many channels there are, so that
    // channel n's name stands at index n.
    widget.CopyChannelNames(names);
    ASSERT_EQ(names.size(), 33u);
    EXPECT_EQ(names[1], "1.");
    EXPECT_EQ(names[32], "32.");
    const QImage withLine = Shot();
    EXPECT_EQ(withLine.pixelColor(View().LineX(), View().GridRect().top + 3), QColorOf(View().Colours()[5]));
    test::SaveScreenshot(withLine, "time-line-picked-time");
}

} // namespace
} // namespace qarn::playback
