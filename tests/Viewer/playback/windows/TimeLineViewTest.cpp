/*
 * Checks the time line's view logic on fakes alone, without a window. Make wires a canvas, an
 * owner, sliders and arrows to the view, then lays it out and rebuilds it. Tests then call the
 * mouse and scroll methods and read the result from the view's position, zoom and scroll, from the
 * controls and from the messages sent to the owner. With the default size the grid is 480 pixels
 * wide, so each of the 24 hours has 20 pixels at zoom 0.
 */
#include "SlotTimeAt.h"
#include "TimeLineFakes.h"
#include "Platform/Messages.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;
using test::SlotTimeAt;

// A view 40 pixels of titles and 480 of grid wide; rows of 25 pixels.
class TimeLineViewTest : public ::testing::Test {
protected:
    // The view holds pointers to these, so it is declared after them and destroyed first.
    test::FakeCanvas canvas;
    test::FakeViewMessages owner;
    test::FakeSlider channelSlider{0, 100};
    test::FakeSlider timeSlider{0, 1000};
    test::FakeControl up, down, right, left;
    TimeLineView view;

    // May be called again in one test to give the same view another number of channels or rows.
    // The fakes keep their earlier state, messages included.
    void Make(int channels, int rows = 4, int width = 521, int height = 122)
    {
        view.SetCanvas(&canvas);
        view.SetOwner(&owner);
        view.Create(rows, channels, 20, 40, false);
        view.SetLayout(width, height);
        view.SetSliders(&channelSlider, &timeSlider);
        view.SetArrows({&up, &down, &right, &left});
        view.Rebuild();
    }
    // Window x of a time in the shown part of the grid.
    int WindowXOf(SlotTime time) const
    {
        // The time's slot needs a column, as the result of TimeToX is dereferenced unchecked. On a
        // plain day that means an even slot.
        const int slot = static_cast<int>(time / kSlotTimeHourSlot);
        return view.GridRect().left + *view.Columns().TimeToX(slot, time, view.Zoom()) - view.ScrollX();
    }
    // Three pixels into the row, so it only suits rows taller than that.
    int RowY(int row) const { return view.GridRect().top + row * view.RowHeight() + 3; }
};

TEST_F(TimeLineViewTest, LayoutTakesTheRowsRemainderIntoTheHeader)
{
    Make(8);
    // The grid is 102 pixels high, four rows of 25 with 2 left over.
    EXPECT_EQ(view.HeaderHeight(), 19);
    EXPECT_EQ(view.GridRect(), (PixelRect{40, 19, 520, 121}));
    EXPECT_EQ(view.RulerRect(), (PixelRect{40, 1, 520, 19}));
    EXPECT_EQ(view.TitleRect(), (PixelRect{1, 19, 40, 121}));
    EXPECT_EQ(view.RowHeight(), 25);
    // The adjustment must not add up when the same size is set again, as happens on repeated
    // layouts.
    view.SetLayout(521, 122);
    EXPECT_EQ(view.HeaderHeight(), 19) << "a second layout lands the same";
}

TEST_F(TimeLineViewTest, TitleClicksSwitchTheCameraAndTellTheView)
{
    struct Case {
        const char* name;
        int channels;
        bool locked;
        int y;   // from the title column's top
        std::optional<int> camera;
    };
    // Rows are 25 pixels high, so 30 falls in row 1 and 80 in row 3, which has no channel when
    // there are only three. The very first pixel row belongs to no title.
    const Case cases[] = {
        {"second row", 8, false, 30, 1},
        {"top pixel row", 8, false, 0, std::nullopt},
        {"below the last channel", 3, false, 80, std::nullopt},
        {"titles locked", 8, true, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh view for each case keeps title states from carrying over. It has no canvas,
        // sliders or arrows, so the view must do without them.
        TimeLineView fresh;
        test::FakeViewMessages messages;
        fresh.SetOwner(&messages);
        fresh.Create(4, c.channels, 20, 40, c.locked);
        fresh.SetLayout(521, 122);
        fresh.Rebuild();
        fresh.LeftButtonDown(10, fresh.TitleRect().top + c.y);
        if (c.camera) {
            EXPECT_EQ(fresh.TitleState(*c.camera), 1) << c.name;
            EXPECT_EQ(messages.messages,
                (std::vector<test::SentMessage>{{msg::WM_TOGGLE_CHANNEL, static_cast<uintptr_t>(*c.camera), 1}}))
                << c.name;
        } else {
            EXPECT_TRUE(messages.messages.empty()) << c.name;
        }
    }
}

TEST_F(TimeLineViewTest, ReleaseInTheGridSendsTheTimeAndRow)
{
    Make(8);
    // With two rows scrolled away, visible row 1 is channel 3, which is what the message must
    // carry.
    view.ScrollRows(2);
    const SlotTime halfPastTen = SlotTimeAt(10, 30, 0, 0, 0);
    view.LeftButtonUp(WindowXOf(halfPastTen), RowY(1));
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].message, msg::WM_GOTO_PACKED_TIME);
    EXPECT_FALSE(owner.messages[0].posted);
    // 180,000 milliseconds is about one pixel of a 20 pixel hour, the finest a click can tell.
    EXPECT_NEAR(static_cast<double>(owner.messages[0].wParam), halfPastTen, 180'000);
    EXPECT_EQ(owner.messages[0].lParam, 3);
    EXPECT_EQ(view.Position(), owner.messages[0].wParam);
}

TEST_F(TimeLineViewTest, RulerClicksCycleTheZoomCentredOnTheClickedTime)
{
    Make(8);
    const SlotTime noon = SlotTimeAt(12, 0, 0, 0, 0);
    const int gridWidth = view.GridRect().Width();
    // Zoom goes from 0 to 1 to 2 and back. After the first click noon is already in the middle, so
    // the later clicks go there.
    for (const int expectedZoom : {1, 2, 0}) {
        const int x = expectedZoom == 1 ? WindowXOf(noon) : view.GridRect().left + gridWidth / 2;
        view.LeftButtonDown(x, view.RulerRect().top + 5);
        EXPECT_EQ(view.Zoom(), expectedZoom);
        // A pixel lost to rounding in the whole day grows with the zoom factor, so the tolerance
        // grows too. At zoom 0 noon lies at 12 * 20 = 240, the middle by itself.
        EXPECT_NEAR(WindowXOf(noon) - view.GridRect().left, gridWidth / 2, kZoomFactors[expectedZoom] + 1);
        const bool zoomed = expectedZoom != 0;
        EXPECT_EQ(timeSlider.shown, zoomed);
        EXPECT_EQ(left.shown, zoomed);
        EXPECT_EQ(right.shown, zoomed);
    }
    EXPECT_EQ(view.ScrollX(), 0);
}

TEST_F(TimeLineViewTest, RowControlsShowOnlyWhenChannelsFillTheRows)
{
    // With four rows, four channels already show the controls, but only eight leave something to
    // scroll to.
    for (const auto& [channels, shown] : {std::pair{3, false}, {4, true}, {8, true}}) {
        Make(channels);
        EXPECT_EQ(channelSlider.shown, shown) << channels;
        EXPECT_EQ(up.shown, shown) << channels;
        EXPECT_EQ(down.shown, shown) << channels;
        view.ScrollRows(1);
        EXPECT_EQ(view.FirstRow(), channels > 4 ? 1 : 0) << channels;
    }
}

TEST_F(TimeLineViewTest, DisabledViewLeavesTheControlsAlone)
{
    Make(8);
    view.SetEnabled(false);
    EXPECT_FALSE(channelSlider.enabled);
    EXPECT_FALSE(left.enabled);
    // Hidden by hand to prove that a rebuild of a disabled view does not show it again.
    channelSlider.shown = false;
    view.Rebuild();
    EXPECT_FALSE(channelSlider.shown);
    view.LeftButtonDown(10, view.TitleRect().top + 30);
    view.LeftButtonUp(WindowXOf(SlotTimeAt(3, 0, 0, 0, 0)), RowY(0));
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(TimeLineViewTest, ZeroSizeLayoutsStayDefined)
{
    // As many channels as rows: the channel slider goes to its low end.
    Make(4);
    // A stale position, which must go back to the low end even though no row can scroll.
    channelSlider.position = 7;
    view.ScrollRows(1);
    EXPECT_EQ(view.FirstRow(), 0);
    EXPECT_EQ(channelSlider.position, 0);

    // Sliders with an empty range.
    Make(8);
    // Turning a position into a scroll divides by the range, so an empty range has to be handled
    // apart and leaves the scroll at 0.
    channelSlider.low = channelSlider.high = 5;
    timeSlider.low = timeSlider.high = 5;
    view.ScrollRowsTo(5);
    view.ScrollTimeTo(5);
    view.ScrollTimeByMinutes(60);
    EXPECT_EQ(view.FirstRow(), 0);
    EXPECT_EQ(view.ScrollX(), 0);

    // No grid at all: no image width, no row height.
    test::FakeSlider slider{0, 100};
    TimeLineView empty;
    test::FakeViewMessages messages;
    empty.SetOwner(&messages);
    empty.Create(4, 8, 20, 40, false);
    // The titles and header use up the whole size, so neither columns nor rows have a pixel.
    // Centring and clicking must still work without dividing by zero, and a missing channel slider
    // is accepted.
    empty.SetLayout(41, 21);
    empty.SetSliders(nullptr, &slider);
    empty.Rebuild();
    empty.CenterOn(SlotTimeAt(12, 0, 0, 0, 0));
    EXPECT_EQ(empty.ScrollX(), 0);
    EXPECT_EQ(slider.position, 0);
    EXPECT_EQ(empty.RowHeight(), 0);
    empty.LeftButtonDown(10, empty.TitleRect().top + 1);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TimeLineViewTest, RowHeightZeroReleasePicksTheFirstRow)
{
    Make(8, 40);
    // 40 rows still get 2 pixels each, while 400 get none. The release then reports row 0, as no
    // row can be worked out from a zero height.
    ASSERT_EQ(view.RowHeight(), 2);
    Make(8, 400);
    ASSERT_EQ(view.RowHeight(), 0);
    view.LeftButtonUp(view.GridRect().left + 10, view.GridRect().top + 1);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].lParam, 0);
}

TEST_F(TimeLineViewTest, MoveWithinOnePixelColumnKeepsThePosition)
{
    Make(8);
    const SlotTime first = SlotTimeAt(10, 0, 0, 0, 0);
    view.MovePosition(first);
    const int moves = canvas.lineMoves;
    // One second is far less than a pixel, so both the line and the stored position stay at the
    // first time. A caller that moves in small steps sees the position jump from pixel to pixel.
    view.MovePosition(first + 1'000);
    EXPECT_EQ(view.Position(), first);
    EXPECT_EQ(canvas.lineMoves, moves);
    view.MovePosition(SlotTimeAt(11, 0, 0, 0, 0));
    EXPECT_EQ(view.Position(), SlotTimeAt(11, 0, 0, 0, 0));
    EXPECT_EQ(canvas.lineMoves, moves + 1);
}

TEST_F(TimeLineViewTest, DragMovesTheLineAndNearItTheCursorResizes)
{
    Make(8);
    const int x = WindowXOf(SlotTimeAt(15, 0, 0, 0, 0));
    // Without the button a move only answers whether the line is near; with it held, the position
    // follows the mouse.
    EXPECT_FALSE(view.MouseMove(x, RowY(0), false));
    EXPECT_EQ(view.Position(), 0u);
    view.MouseMove(x, RowY(0), true);
    EXPECT_NEAR(static_cast<double>(view.Position()), SlotTimeAt(15, 0, 0, 0, 0), 180'000);
    ASSERT_TRUE(view.PlaceLine());
    // The line can be grabbed up to 4 pixels away, and 5 is already outside.
    EXPECT_TRUE(view.MouseMove(view.LineX() + 4, RowY(1), false));
    EXPECT_FALSE(view.MouseMove(view.LineX() + 5, RowY(1), false));
}

TEST_F(TimeLineViewTest, ChannelNamesDropALeadingPoint)
{
    Make(8);
    view.SetChannelName(2, ".Door");
    EXPECT_EQ(view.Title(2), "Door");
    // A channel without a name shows its number counted from one, and ResetRows brings those
    // titles back.
    EXPECT_EQ(view.Title(3), "4.");
    view.ResetRows();
    EXPECT_EQ(view.Title(2), "3.");
}

TEST_F(TimeLineViewTest, ArrowsScrollAnHourOfTheZoomedDay)
{
    Make(8);
    // Scrolling in time needs a zoomed image, and the click at midnight gives four times the
    // width, 1920 pixels.
    view.LeftButtonDown(WindowXOf(SlotTimeAt(0, 0, 0, 0, 0)), view.RulerRect().top + 5);
    ASSERT_EQ(view.Zoom(), 1);
    // Sets a known start, as the click may have moved the slider.
    timeSlider.position = 0;
    view.ScrollTimeByMinutes(60);
    EXPECT_EQ(timeSlider.position, 41);   // 1000 positions over 24 columns
    // The slider's 1000 positions cover the 1440 pixels that do not fit the grid, so 41 scrolls by
    // 59.
    EXPECT_EQ(view.ScrollX(), 41 * (1920 - 480) / 1000);
    // Two hours back from 41 would fall below the range, so the slider stops at its low end.
    view.ScrollTimeByMinutes(-120);
    EXPECT_EQ(timeSlider.position, 0);
}

} // namespace
} // namespace qarn::playback
