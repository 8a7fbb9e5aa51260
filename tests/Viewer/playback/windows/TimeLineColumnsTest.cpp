/*
 * Checks the conversion between slot times and pixels that the time line's drawing and clicks rest
 * on. Each hour has two slots, 2 * hour for the plain one and the next odd number for its repeat,
 * and a slot gets a column only when the layout calls for it. Layout fixes the columns from a
 * catalogue and a width, so it runs before any lookup. The last test turns segments into pixel
 * bars over the same columns.
 */
#include "SlotTimeAt.h"
#include "Viewer/playback/windows/TimeLineColumns.h"
#include "Viewer/playback/windows/TimeLineView.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

// One segment per (start, end) on camera 0, from a file list.
TimeLineCatalogue CatalogueWith(const std::vector<std::pair<SlotTime, SlotTime>>& segments, int camera = 0)
{
    TimeLineCatalogue catalogue;
    FileList files;
    // The file name is the same for each segment, as these tests depend on the times alone.
    for (const auto& [start, end] : segments)
        files.push_back({"C:\\QarnTech\\Qarn\\20240105\\x.qsf", start, end});
    catalogue.AddFileList(files, camera);
    return catalogue;
}

TEST(TimeLineColumns, PlainDayHasTwentyFourEvenColumns)
{
    const TimeLineCatalogue catalogue;
    TimeLineColumns columns;
    // 480 pixels over 24 hours give 20 a column. Zoom is an index, not a factor: index 2 widens
    // each column eight times, to 160.
    columns.Layout(catalogue, 4, 480);
    EXPECT_EQ(CountColumns(catalogue), 24);
    EXPECT_EQ(columns.Count(), 24);
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(columns.Span(2 * hour, 0).x0, hour * 20);
        EXPECT_EQ(columns.Span(2 * hour, 0).x1, hour * 20 + 20);
        EXPECT_EQ(columns.Span(2 * hour, 2).x0, hour * 160);
        EXPECT_FALSE(columns.HasColumn(2 * hour + 1));
    }
}

TEST(TimeLineColumns, RepeatedHourStandsLeftOfItsPlainHour)
{
    // The repeat of hour 10 adds a 25th column, so 500 pixels again give 20 each. Slot 21 takes
    // 200 to 220 and pushes plain slot 20 to 220, although its number is the higher one.
    const TimeLineCatalogue catalogue = CatalogueWith({{SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 30, 0, 0, 0)},
        {SlotTimeAt(10, 5, 0, 0, 1), SlotTimeAt(10, 50, 0, 0, 1)}});
    TimeLineColumns columns;
    columns.Layout(catalogue, 4, 500);
    EXPECT_EQ(columns.Count(), 25);
    EXPECT_EQ(columns.Span(21, 0).x0, 200);
    EXPECT_EQ(columns.Span(20, 0).x0, 220);
    EXPECT_EQ(columns.Span(22, 0).x0, 240);
}

TEST(TimeLineColumns, RepeatedHourWithoutPlainSegmentsReplacesItsColumn)
{
    // With segments only in the repeat, slot 21 takes hour 10's place and the day keeps 24
    // columns.
    const TimeLineCatalogue catalogue = CatalogueWith({{SlotTimeAt(10, 5, 0, 0, 1), SlotTimeAt(10, 50, 0, 0, 1)}});
    TimeLineColumns columns;
    columns.Layout(catalogue, 4, 480);
    EXPECT_EQ(columns.Count(), 24);
    EXPECT_TRUE(columns.HasColumn(21));
    EXPECT_FALSE(columns.HasColumn(20));
}

TEST(TimeLineColumns, TimesAndPixelsConvertBothWays)
{
    TimeLineColumns columns;
    columns.Layout(TimeLineCatalogue{}, 4, 480);
    struct Case {
        SlotTime time;
        int zoom;
        int x;
    };
    // 1:30 lies half way into the column from 20 to 40, so x is 30. Zoom 1 makes columns four
    // times as wide, which gives 80 + 40 = 120.
    const Case cases[] = {
        {SlotTimeAt(0, 0, 0, 0, 0), 0, 0},
        {SlotTimeAt(1, 30, 0, 0, 0), 0, 30},
        {SlotTimeAt(1, 30, 0, 0, 0), 1, 120},
        {SlotTimeAt(23, 59, 59, 999, 0), 0, 480},
        {30 * 60'000, 0, 10},   // milliseconds within the hour read on slot 0
    };
    for (const Case& c : cases) {
        const int slot = static_cast<int>(c.time / kSlotTimeHourSlot);
        EXPECT_EQ(columns.TimeToX(slot, c.time, c.zoom), c.x) << c.time;
    }
    // An hour's column spans 3,599,000 milliseconds, not 3,600,000. Ten of 20 pixels are then
    // 1,799,500, or 29:59.500, so a time does not come back exactly from its pixel.
    EXPECT_EQ(columns.XToTime(2, 30, 0), SlotTimeAt(1, 29, 59, 500, 0));
    EXPECT_EQ(columns.TimeAt(30, 0), SlotTimeAt(1, 29, 59, 500, 0));
    // Slot 3 is the repeat of hour 1, which has no column in an empty day, so there is no x to
    // give.
    EXPECT_EQ(columns.TimeToX(3, SlotTimeAt(1, 0, 0, 0, 1), 0), std::nullopt);
}

TEST(TimeLineColumns, PointsOutsideEveryColumnTakeTheNearest)
{
    TimeLineColumns columns;
    columns.Layout(TimeLineCatalogue{}, 4, 470);
    // 480 is beyond the 470 laid out, so the last hour is taken, and its final second, not a time
    // past the day. Points left of the grid give the day's start.
    EXPECT_EQ(columns.SlotAt(480, 0), 46);
    EXPECT_EQ(columns.TimeAt(480, 0), SlotTimeAt(23, 59, 59, 0, 0));
    EXPECT_EQ(columns.SlotAt(-3, 0), 0);
    EXPECT_EQ(columns.TimeAt(-3, 0), 0u);
}

TEST(TimeLineColumns, ZeroWidthColumnsPickTheirHourStart)
{
    TimeLineColumns columns;
    columns.Layout(TimeLineCatalogue{}, 4, 0);
    // Without pixels there is no fraction of the hour to work out, and dividing by the width must
    // not happen. The slot's start is returned instead.
    EXPECT_EQ(columns.XToTime(6, 0, 0), SlotTimeAt(3, 0, 0, 0, 0));
    EXPECT_EQ(columns.TimeAt(0, 2), 0u);
}

TEST(SegmentBars, DrawingCases)
{
    TimeLineColumns columns;
    columns.Layout(TimeLineCatalogue{}, 4, 480 * 8);   // 160 pixels an hour at zoom 0
    struct Case {
        const char* name;
        SlotTime start;
        SlotTime end;
        std::optional<std::pair<int, int>> bar;
    };
    const SlotTime nine = SlotTimeAt(9, 0, 0, 0, 0);
    // Hour 9 starts at 9 * 160 = 1440, and x1 is exclusive. An end from 59:10 on is stretched to
    // the column's edge at 1600, while 59:09 stops at 1440 + 157 = 1597. An end that carries only
    // milliseconds within the hour is read in the start's own slot.
    const Case cases[] = {
        {"half hour", nine, SlotTimeAt(9, 30, 0, 0, 0), std::pair{1440, 1520}},
        {"end at 59:10 fills", nine, SlotTimeAt(9, 59, 10, 0, 0), std::pair{1440, 1600}},
        {"end in the hour's milliseconds", nine, 59 * 60'000 + 30'000, std::pair{1440, 1600}},
        {"end at 59:09 does not fill", nine, SlotTimeAt(9, 59, 9, 0, 0), std::pair{1440, 1597}},
        {"zero length is one pixel", SlotTimeAt(9, 15, 0, 0, 0), SlotTimeAt(9, 15, 0, 0, 0), std::pair{1480, 1481}},
        {"end before start not drawn", SlotTimeAt(9, 30, 0, 0, 0), SlotTimeAt(9, 10, 0, 0, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto bar = SegmentBarOf(columns, TimeLineItem{c.start, c.end}, 0);
        ASSERT_EQ(bar.has_value(), c.bar.has_value()) << c.name;
        if (bar) {
            EXPECT_EQ(bar->x0, c.bar->first) << c.name;
            EXPECT_EQ(bar->x1, c.bar->second) << c.name;
        }
    }
}

} // namespace
} // namespace qarn::playback
