/*
 * Checks the arithmetic behind zooming and panning, with no window or picture data involved. The
 * zoom tests start from WholePicture, pass the parameters through ZoomStep, which changes them in
 * place, and look at the crop and the level that result. The others give plain rectangles to the
 * helpers for mirroring, panning, the codec's zoom window and small windows. Rectangles are left,
 * top, right, bottom, and the expected numbers also fix how halves are rounded and which edge
 * positions are refused.
 */
#include "Viewer/display/ZoomGeometry.h"

#include <gtest/gtest.h>

namespace {

DisplayParams WholePicture(int width, int height)
{
    DisplayParams params;
    params.maxZoomLevel = MaxZoomLevel(width, height);
    ResetDisplayRect(params, width, height);
    return params;
}

TEST(ZoomGeometry, MaximumLevelFollowsThePictureSize)
{
    // Height alone does not raise the limit: 352 x 576 stays at 24, while 704 goes from 36 to 48
    // once the height is 576 instead of 288.
    EXPECT_EQ(MaxZoomLevel(320, 240), 24);
    EXPECT_EQ(MaxZoomLevel(352, 576), 24);
    EXPECT_EQ(MaxZoomLevel(704, 288), 36);
    EXPECT_EQ(MaxZoomLevel(640, 240), 36);
    EXPECT_EQ(MaxZoomLevel(704, 576), 48);
}

TEST(ZoomGeometry, FirstZoomInAtTheCentreOfACifPicture)
{
    DisplayParams params = WholePicture(352, 288);
    ASSERT_TRUE(ZoomStep(params, true, 176, 144, 352, 288, 352, 288));
    EXPECT_EQ(params.zoomLevel, 1);
    EXPECT_EQ(params.cropWidth, 340);
    EXPECT_EQ(params.cropHeight, 278);
    // One level takes 12 pixels off the width, and the height follows the shape: 340 * 288 / 352 =
    // 278. Centred, the crop would start at (6, 5); it starts at (8, 6) because left is kept a
    // multiple of 4 and top a multiple of 2.
    EXPECT_EQ(params.crop, (PixelRect{8, 6, 348, 284}));
}

TEST(ZoomGeometry, ZoomOutAtLevelZeroRestoresTheWholePictureAndNothingElse)
{
    DisplayParams params = WholePicture(352, 288);
    params.windowZoomSteps = 2;
    // A crop that does not belong to level 0, so the test can see it replaced while
    // windowZoomSteps keeps its 2.
    params.crop = {4, 4, 100, 80};
    params.cropWidth = 96;
    ZoomStep(params, false, 10, 10, 352, 288, 352, 288);
    DisplayParams expected = WholePicture(352, 288);
    expected.windowZoomSteps = 2;
    EXPECT_EQ(params, expected);
}

TEST(ZoomGeometry, CropAtThePictureEdgeStaysInsideWithAlignedLeft)
{
    for (int x : {351, 0}) {
        for (int y : {287, 0}) {
            DisplayParams params = WholePicture(352, 288);
            ZoomStep(params, true, x, y, 352, 288, 352, 288);
            EXPECT_EQ(params.crop.left % 4, 0);
            EXPECT_EQ(params.crop.top % 2, 0);
            EXPECT_GE(params.crop.left, 0);
            EXPECT_GE(params.crop.top, 0);
            EXPECT_LE(params.crop.right, 352);
            EXPECT_LE(params.crop.bottom, 288);
        }
    }
    DisplayParams params = WholePicture(352, 288);
    ZoomStep(params, true, 351, 144, 352, 288, 352, 288);
    EXPECT_EQ(params.crop.right, 352);
    // The crop is pushed back until it ends at the picture's edge: 352 - 340 = 12, which is also a
    // multiple of 4.
    EXPECT_EQ(params.crop.left, 12);
}

TEST(ZoomGeometry, ZoomStopsAtTheMaximumLevelAndReturnsStepByStep)
{
    DisplayParams params = WholePicture(352, 288);
    int steps = 0;
    // ZoomStep returns false once no further step is possible, which ends the loop; the crop is
    // then 352 - 288 = 64 wide.
    while (ZoomStep(params, true, 100, 100, 352, 288, 352, 288))
        ++steps;
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(params.cropWidth, 352 - 24 * 12);
    while (params.zoomLevel > 0)
        ZoomStep(params, false, 100, 100, 352, 288, 352, 288);
    EXPECT_EQ(params.cropWidth, 352);
}

TEST(ZoomGeometry, NarrowPictureStopsAtTheMinimumCropInsteadOfVanishing)
{
    DisplayParams params = WholePicture(176, 144);
    ASSERT_EQ(params.maxZoomLevel, 48);
    // More rounds than the 48 levels allowed, so the loop runs on well after the crop has stopped
    // shrinking. At 12 pixels a level, 48 levels would take 576 from a width of 176.
    for (int i = 0; i < 60; ++i) {
        ZoomStep(params, true, 88, 72, 176, 144, 176, 144);
        ASSERT_GE(params.cropWidth, kMinimumCropWidth);
        ASSERT_GT(params.crop.Width(), 0);
        ASSERT_GT(params.crop.Height(), 0);
    }
    EXPECT_EQ(params.cropWidth, kMinimumCropWidth);
    // The minimum width, not the level limit, is what stopped the zoom.
    EXPECT_LT(params.zoomLevel, params.maxZoomLevel);
    EXPECT_FALSE(ZoomStep(params, true, 88, 72, 176, 144, 176, 144));
    while (params.zoomLevel > 0)
        ZoomStep(params, false, 88, 72, 176, 144, 176, 144);
    EXPECT_LE(params.cropWidth, 176);
}

TEST(ZoomGeometry, BottomUpPictureMirrorsTheCropOnlyWhenItWillBeScaled)
{
    DisplayParams params = WholePicture(352, 288);
    params.crop = {8, 6, 348, 284};
    MirrorCropForBottomUp(params, 288, 704, 576, 352);
    // Top and bottom are measured from the other end and change places: 288 - 284 = 4 and 288 - 6
    // = 282. Left and right stay.
    EXPECT_EQ(params.crop, (PixelRect{8, 4, 348, 282}));

    DisplayParams whole = WholePicture(704, 576);
    whole.crop = {8, 6, 348, 284};
    MirrorCropForBottomUp(whole, 576, 352, 288, 704);
    EXPECT_EQ(whole.crop, (PixelRect{8, 6, 348, 284})) << "picture wider than the display";
}

TEST(ZoomGeometry, PanningNeverMovesThePixelRectanglePastTheSource)
{
    struct Case {
        const char* what;
        PixelRect start;
        int toX, toY;
        PixelRect expected;
    };
    // Drag starts at (100, 100); the source is 1280 x 960.
    const Case cases[] = {
        {"drag left moves right", {100, 100, 804, 676}, 90, 100, {115, 100, 819, 676}},
        {"drag right moves left", {100, 100, 804, 676}, 110, 100, {85, 100, 789, 676}},
        {"drag up moves down", {100, 100, 804, 676}, 100, 90, {100, 115, 804, 691}},
        {"drag down moves up", {100, 100, 804, 676}, 100, 110, {100, 85, 804, 661}},
        {"right edge at the limit", {561, 100, 1265, 676}, 90, 100, {561, 100, 1265, 676}},
        {"left edge at 15", {15, 100, 719, 676}, 110, 100, {15, 100, 719, 676}},
        {"bottom at the limit", {100, 269, 804, 945}, 100, 90, {100, 269, 804, 945}},
        {"top at 15", {100, 15, 804, 591}, 100, 110, {100, 15, 804, 591}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because PanZoomRect changes the rectangle it is given.
        PixelRect rect = c.start;
        PanZoomRect(rect, 100, 100, c.toX, c.toY, 1280, 960);
        EXPECT_EQ(rect, c.expected) << c.what;
    }
}

TEST(ZoomGeometry, CodecZoomIsACentredOutputWindowOrTheWholeSource)
{
    EXPECT_EQ(CodecZoomRect(true, 1280, 720, 704, 576), (PixelRect{288, 72, 992, 648}));
    // Odd remainders round down: (1281 - 704) / 2 and (721 - 576) / 2 give 288 and 72, the same
    // window as for 1280 x 720.
    EXPECT_EQ(CodecZoomRect(true, 1281, 721, 704, 576), (PixelRect{288, 72, 992, 648}));
    EXPECT_EQ(CodecZoomRect(false, 1280, 720, 704, 576), (PixelRect{0, 0, 1280, 720}));
}

TEST(ZoomGeometry, SmallWindowGrowsAndShrinksInsideTheVideoArea)
{
    const PixelRect area{12, 11, 652, 491};
    PixelRect window{100, 100, 420, 340};
    ASSERT_TRUE(GrowWindowRect(area, window, true));
    // A step adds 16 pixels left and right and 12 above and below, so 320 x 240 becomes 352 x 264
    // and keeps its 4:3 shape and its centre.
    EXPECT_EQ(window, (PixelRect{84, 88, 436, 352}));
    ASSERT_TRUE(GrowWindowRect(area, window, false));
    EXPECT_EQ(window, (PixelRect{100, 100, 420, 340}));
    EXPECT_FALSE(GrowWindowRect(area, window, false)) << "already the smallest";
    // 700 x 500 against an area of 640 x 480.
    PixelRect large{0, 0, 700, 500};
    EXPECT_FALSE(GrowWindowRect(area, large, true)) << "larger than the area";
}

} // namespace
