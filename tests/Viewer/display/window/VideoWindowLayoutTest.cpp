/*
 * Checks where the window puts its picture, border and overlay texts, and how zooming, panning and
 * mouse input change them. Each test builds its own WindowRig, acts on the window from the test
 * thread, then reads what the recording window drew or what the fake view, site and prompter
 * received. Tests that need a decoded picture start a session on a FrameFeed; the first picture
 * leaves the window paused, so the later steps work on a still picture.
 */
#include "tests/Viewer/display/window/RecordingWindow.h"

#include "Platform/Messages.h"

#include <gtest/gtest.h>

namespace qarn::display::test {
namespace {

namespace msg = qarn::platform;

TEST(VideoWindowLayout, PlacementRoundsTheDisplayAndAddsTheBorder)
{
    WindowRig rig;
    rig.window->PlaceWindow({10, 20, 10 + 353, 20 + 290});
    EXPECT_EQ(rig.window->DisplayWidth(), 352);
    EXPECT_EQ(rig.window->DisplayHeight(), 288);
    // The window is the rounded display plus one border pixel on each side: 352 + 2 = 354 and 288
    // + 2 = 290.
    EXPECT_EQ(rig.window->moved, (PixelRect{10, 20, 10 + 354, 20 + 290}));
    EXPECT_EQ(rig.window->OverlayPosition(OverlayItem::Time), (OverlayPoint{8, 272}));
}

// A window that cannot be made tells the operator once (the application's
// name as caption, the error icon), draws nothing, and is made again by the
// next placement that succeeds.
TEST(VideoWindowLayout, WindowThatCannotBeMadeIsReportedOnceAndDrawsNothing)
{
    // The rig's constructor has already placed the window once with success, so the first refusal
    // below hits a window that had a size, and that size must go back to 0.
    WindowRig rig;
    const RecordingPrompter::Box failure{"Window Creation Fail", "QarnViewer", msg::MB_ICONERROR};
    rig.window->refuseMove = true;
    rig.window->PlaceWindow({0, 0, 352, 288});
    rig.window->PlaceWindow({0, 0, 352, 288});
    EXPECT_EQ(rig.prompter.boxes, std::vector<RecordingPrompter::Box>{failure});
    EXPECT_EQ(rig.window->DisplayWidth(), 0);
    EXPECT_EQ(rig.window->DisplayHeight(), 0);

    rig.window->refuseMove = false;
    rig.window->PlaceWindow({0, 0, 352, 288});
    EXPECT_EQ(rig.window->DisplayWidth(), 352);
    // The success in between arms the report again, so this refusal adds a second box, while the
    // two refusals in a row above gave one.
    rig.window->refuseMove = true;
    rig.window->PlaceWindow({0, 0, 352, 288});
    EXPECT_EQ(rig.prompter.boxes, (std::vector<RecordingPrompter::Box>{failure, failure}));
}

TEST(VideoWindowLayout, OverlayTablesOfBothVariants)
{
    using P = OverlayPoint;
    struct Case {
        bool oem;
        std::array<P, kOverlayItems> positions; // title, date, time, daylight, counter, <A>, deinterlace
    };
    // A position of (0, 0) means the item has no place in that variant: the date in the first, the
    // counter in the second, where date, time and daylight share one spot instead.
    const Case cases[] = {
        {false, {P{8, 6}, P{0, 0}, P{8, 272}, P{90, 272}, P{68, 272}, P{9, 22}, P{312, 272}}},
        {true, {P{8, 6}, P{8, 272}, P{8, 272}, P{8, 272}, P{0, 0}, P{9, 22}, P{312, 272}}},
    };
    for (const Case& c : cases) {
        // The variant is set by the rig's constructor before it builds and places the window, so
        // each case needs a new rig.
        WindowRig rig(0, c.oem);
        for (int i = 0; i < kOverlayItems; ++i)
            EXPECT_EQ(rig.window->OverlayPosition(static_cast<OverlayItem>(i)), c.positions[static_cast<size_t>(i)])
                << "oem " << c.oem << " item " << i;
    }
}

TEST(VideoWindowLayout, TextsSkipEmptyAndUnplacedItemsAndColourTheAudioMarker)
{
    WindowRig rig; // date item at (0, 0): never drawn
    rig.window->SetTitleText("3.");
    rig.window->SetOverlayTexts({"09:00:01", "2024/01/05", "", "07"}, 0);
    rig.window->SetStreamInfo(2024, 1, 5, true);
    rig.window->Paint();
    const std::vector<OverlayText> texts = rig.window->LastTexts();
    // Of the four overlay texts the date drops out for want of a place and the third for being
    // empty; the other two, with the title and the <A> marker, make four.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "3.");
    EXPECT_EQ(texts[1].text, "<A>");
    EXPECT_EQ(texts[1].colour, 0x00FAFFu);
    EXPECT_EQ(texts[2].text, "09:00:01");
    EXPECT_EQ(texts[3].text, "07");
    EXPECT_EQ(texts[3].colour, 0xFFFFFFu);
}

TEST(VideoWindowLayout, WindowWithoutPictureDrawsTheNoVideoPicture)
{
    WindowRig rig;
    rig.window->Paint();
    // The picture area starts inside the one-pixel border: 1 + 352 = 353 and 1 + 288 = 289.
    // RepaintLater does nothing in the recording window, so the one entry comes from Paint.
    EXPECT_EQ(rig.window->NoVideo(), (std::vector<PixelRect>{{1, 1, 353, 289}}));
    EXPECT_TRUE(rig.window->Pictures().empty());
}

TEST(VideoWindowLayout, ForwardedPictureIsRepaintedWithItsOwnTexts)
{
    WindowRig rig;
    rig.window->SetOverlayTexts({"10:00:00", "", "", ""}, 0);
    qarn::engine::ForwardedPicture picture;
    // A full-size first plane and two quarter-size ones: 176 * 144 * 3 / 2 = 38016 bytes.
    picture.planes = std::make_shared<std::vector<uint8_t>>(176 * 144 * 3 / 2, 90);
    picture.width = 176;
    picture.height = 144;
    picture.texts.time = "09:30:00";
    rig.window->ShowForwardedPicture(picture);
    rig.window->Paint();
    const std::vector<DrawnPicture> drawn = rig.window->Pictures();
    // One drawing comes from the forwarding itself and one from Paint; the second shows that the
    // picture was kept, and it fills the display although its source is only 176 x 144.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].destination, (PixelRect{1, 1, 353, 289}));
    bool forwardedTime = false;
    for (const OverlayText& t : rig.window->LastTexts())
        forwardedTime = forwardedTime || t.text == "09:30:00";
    EXPECT_TRUE(forwardedTime);
}

TEST(VideoWindowLayout, PanoramaSourceHandsItsPicturesOnAndOthersDrawNone)
{
    for (const int source : {0, 1}) {
        WindowRig rig(0);
        rig.playState.panorama = 1;
        rig.playState.panoramaChannel = source;
        rig.playState.playMode = kPlayStepForward;
        FrameFeed feed(*rig.window);
        feed.Feed({10, 1000});
        ASSERT_TRUE(rig.Start(feed));
        // The site is told of a shown picture in both cases, even where the window neither draws
        // it nor hands it on.
        ASSERT_TRUE(rig.site.WaitForShown(1));
        rig.window->StopThreads(false);
        feed.End();
        // The threads are joined before the checks, so no late hand-off or drawing can change the
        // counts.
        rig.window->WaitThreads(false);
        EXPECT_EQ(rig.site.HandedOff().size(), source == 0 ? 1u : 0u);
        EXPECT_TRUE(rig.window->Pictures().empty());
    }
}

TEST(VideoWindowZoom, FirstZoomStepAroundTheCentre)
{
    WindowRig rig;
    // With this mode a zoom step crops the picture; the next test leaves the mode unset, and there
    // the window itself grows.
    rig.playState.screenMode = 4;
    FrameFeed feed(*rig.window);
    feed.Feed({10, 1000});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->ZoomAtPoint(true, 176, 144);
    DisplayParams p = rig.window->PendingParams();
    EXPECT_EQ(p.cropWidth, 340);
    EXPECT_EQ(p.cropHeight, 278);
    // The crop is not split evenly around the centre: (352 - 340) / 2 would give a left edge of 6,
    // but 8 is expected, and likewise 6 rather than 5 at the top.
    EXPECT_EQ(p.crop, (PixelRect{8, 6, 348, 284}));
    rig.window->ZoomAtPoint(false, 10, 10);
    rig.window->ZoomAtPoint(false, 10, 10); // at level 0: the whole picture, nothing else
    p = rig.window->PendingParams();
    EXPECT_EQ(p.zoomLevel, 0);
    EXPECT_EQ(p.crop, (PixelRect{0, 0, 352, 288}));
    feed.End();
}

TEST(VideoWindowZoom, SmallSingleChannelWindowGrowsAndShrinks)
{
    WindowRig rig;
    FrameFeed feed(*rig.window);
    feed.Feed({10, 1000});
    ASSERT_TRUE(rig.Start(feed));
    ASSERT_TRUE(rig.site.WaitForShown(1));
    rig.window->PlaceWindow({100, 100, 100 + 352, 100 + 288});
    // Default area 640 x 480: steps of 4 * 4 across and 4 * 3 down.
    rig.window->ZoomAtPoint(true, 10, 10);
    // Each side grows by one step, 352 + 2 * 16 = 384 and 288 + 2 * 12 = 312, while the origin
    // moves by two pixels more than a step: 100 - 18 = 82 and 100 - 14 = 86.
    EXPECT_EQ(rig.window->WindowRect(), (PixelRect{82, 86, 82 + 384, 86 + 312}));
    EXPECT_EQ(rig.window->PendingParams().windowZoomSteps, 1);
    EXPECT_EQ(rig.window->PendingParams().zoomLevel, 0);
    rig.window->ZoomAtPoint(false, 10, 10);
    // Shrinking restores the size but not the origin, which moves back by 14 and 10 only: 82 + 14
    // = 96 and 86 + 10 = 96.
    EXPECT_EQ(rig.window->WindowRect(), (PixelRect{96, 96, 96 + 352, 96 + 288}));
    EXPECT_EQ(rig.window->PendingParams().windowZoomSteps, 0);
    feed.End();
}

TEST(VideoWindowZoom, PanStopsAtTheSourceEdges)
{
    WindowRig rig;
    rig.codec.downscaled = true;
    rig.resources.panTool = 1;
    FrameFeed feed(*rig.window);
    feed.Feed({10, 1000});
    ASSERT_TRUE(rig.Start(feed));
    rig.window->SetCentered(true);
    // The view is 352 x 288 within a 704 x 576 source, so centred it starts at (704 - 352) / 2 =
    // 176 and (576 - 288) / 2 = 144.
    EXPECT_EQ(rig.window->CodecZoom(), (PixelRect{176, 144, 528, 432}));
    rig.window->OnLeftButtonDown(100, 100);
    rig.window->OnMouseMove(90, 100, true); // dragged left: the view moves right
    EXPECT_EQ(rig.window->CodecZoom(), (PixelRect{191, 144, 543, 432}));
    rig.window->SetCentered(false);
    rig.window->OnMouseMove(100, 100, true); // dragged right at the left edge: nothing
    // Uncentred, the view covers the whole source, which leaves it no room to move.
    EXPECT_EQ(rig.window->CodecZoom(), (PixelRect{0, 0, 704, 576}));
    feed.End();
}

TEST(VideoWindowMouse, ClickSelectsAndDoubleClickShowsTheChannelAlone)
{
    WindowRig rig(2);
    rig.clock.Advance(1000);
    rig.window->OnLeftButtonDown(5, 5);
    rig.window->OnLeftButtonUp(5, 5);
    rig.window->OnDoubleClick();
    EXPECT_EQ(rig.view.Posted(), (std::vector<ViewMessage>{{msg::WM_CHANNEL_REQUEST, 50, 2, {}},
                                     {msg::WM_CHANNEL_REQUEST, 56, 2, {}}}));
    EXPECT_TRUE(rig.window->IsActive());
    // The point travels as one number, 50005. Both coordinates are 5 here, so this check does not
    // tell which of them is multiplied.
    EXPECT_EQ(rig.view.Sent().front(), (ViewMessage{0x1788, 2, 5 * 10000 + 5, {}}));
}

TEST(VideoWindowMouse, DoubleClicksWithinASecondCountOnce)
{
    WindowRig rig;
    rig.clock.Advance(1000);
    rig.window->OnDoubleClick();
    rig.clock.Advance(999);
    rig.window->OnDoubleClick();
    EXPECT_EQ(rig.view.Posted().size(), 1u);
    // Exactly 1000 ms after the counted double click is enough. The ignored one at 999 ms does not
    // restart the interval, or this one would be ignored too.
    rig.clock.Advance(1);
    rig.window->OnDoubleClick();
    EXPECT_EQ(rig.view.Posted().size(), 2u);
}

TEST(VideoWindowMouse, ZoomToolDoubleClickSendsNothing)
{
    WindowRig rig;
    rig.resources.zoomTool = 1;
    // The clock moves on first, so it is the zoom tool and not the one-second interval that keeps
    // the double click silent.
    rig.clock.Advance(1000);
    rig.window->OnDoubleClick();
    EXPECT_TRUE(rig.view.Posted().empty());
}

TEST(VideoWindowMouse, DroppedFilesSendTheFirstWholePath)
{
    WindowRig rig(1);
    // The path is 317 characters long, beyond the 260 of the Windows MAX_PATH, so a fixed buffer
    // of that size would cut it short.
    const std::string longPath = "D:\\" + std::string(300, 'a') + "\\093000_00.qsf";
    rig.window->OnFilesDropped({longPath, "D:\\b.qsf", "D:\\c.qsf"});
    EXPECT_EQ(rig.view.Sent(), (std::vector<ViewMessage>{{msg::WM_VIDEO_DROPFILES, 1, 0, longPath}}));
}

TEST(VideoWindowMouse, PanoramaClickChangesTheSourceOncePerSecond)
{
    WindowRig rig(1);
    rig.playState.panorama = 1;
    rig.clock.Advance(1000);
    rig.window->OnLeftButtonDown(5, 5);
    EXPECT_EQ(rig.playState.panoramaChannel.load(), 1);
    // Every channel of the four but the clicked one is stopped.
    EXPECT_EQ(rig.view.stopped, (std::vector<int>{0, 2, 3}));
    rig.window->OnLeftButtonDown(5, 5); // within the second: nothing changes
    // Without the interval this second click on the current source would already have given -1, as
    // the one a second later does.
    EXPECT_EQ(rig.playState.panoramaChannel.load(), 1);
    rig.clock.Advance(1000);
    rig.window->OnLeftButtonDown(5, 5);
    EXPECT_EQ(rig.playState.panoramaChannel.load(), -1);
    EXPECT_EQ(rig.view.panoramaResets, 1);
    EXPECT_EQ(rig.view.Sent().back().message, msg::WM_VIEW_REOPEN);
}

} // namespace
} // namespace qarn::display::test
