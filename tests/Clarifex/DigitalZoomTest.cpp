/*
 * Checks the digital zoom's window arithmetic and the scaler that draws the window. A zoom is
 * reset to a picture size, narrowed or widened by steps around a point, and rendered by scaling
 * its window of the processed picture to the full display. The cases hold the window inside the
 * picture, the level between zero and its maximum, and interpolation to its rule of moving only
 * towards brighter samples.
 */
#include "Viewer/display/DigitalZoom.h"
#include "Viewer/display/ScaleBilinear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using namespace qarn::display;

// The limit depends on the rule as well as on the size: 352 x 288 gives 36 when the decoder is
// initialised but 24 for a new picture size.
struct LimitCase {
    ZoomLimitRule rule;
    int width, height, level;
};

const LimitCase kLimits[] = {
    {ZoomLimitRule::DecoderInitialised, 320, 240, 24}, {ZoomLimitRule::DecoderInitialised, 352, 288, 36},
    {ZoomLimitRule::DecoderInitialised, 352, 240, 36}, {ZoomLimitRule::DecoderInitialised, 720, 480, 48},
    {ZoomLimitRule::NewPictureSize, 352, 288, 24},     {ZoomLimitRule::NewPictureSize, 704, 288, 48},
    {ZoomLimitRule::NewPictureSize, 704, 240, 36},     {ZoomLimitRule::NewPictureSize, 640, 480, 48},
};

TEST(DigitalZoom, MaximumLevelFollowsThePictureSize)
{
    for (const LimitCase& c : kLimits)
        EXPECT_EQ(DigitalZoomMaxLevel(c.rule, c.width, c.height), c.level) << c.width << "x" << c.height;
}

// Gives the level 0 state that the tests step from, and that a refused step must leave unchanged.
DigitalZoom Fresh(int width, int height, ZoomLimitRule rule = ZoomLimitRule::NewPictureSize)
{
    DigitalZoom zoom;
    ResetDigitalZoom(zoom, width, height, DigitalZoomMaxLevel(rule, width, height));
    return zoom;
}

TEST(DigitalZoom, OneStepInOnAD1PictureGivesA708By472WindowInside)
{
    DigitalZoom zoom = Fresh(720, 480);
    // The window loses 12 columns, and its height follows the picture's shape: 708 x 480 / 720 =
    // 472. Centred on 360, 240 it would start at column 360 - 354 = 6, which is rounded up to 8,
    // and at row 240 - 236 = 4.
    ASSERT_TRUE(DigitalZoomStep(zoom, true, 360, 240, 720, 480, 720, 480));
    EXPECT_EQ(zoom.level, 1);
    EXPECT_EQ(zoom.width, 708);
    EXPECT_EQ(zoom.height, 472);
    EXPECT_EQ(zoom.left, 8);
    EXPECT_EQ(zoom.left % 4, 0);
    EXPECT_EQ(zoom.right, 716);
    EXPECT_EQ(zoom.top, 4);
    EXPECT_EQ(zoom.bottom, 476);
}

// The window is centred on cx, cy and then pushed back inside. For 719, 479 the left edge would be
// 719 - 354 = 365, so it is held at 720 - 708 = 12. For 357, 239 both edges come to 3 and round up
// to 4.
struct WindowCase {
    const char* what;
    int cx, cy;
    int left, top, right, bottom;
};

// A 708-wide window on 720 x 480 around points near the edges.
const WindowCase kWindows[] = {
    {"top right corner", 719, 479, 12, 8, 720, 480},
    {"bottom left corner", 0, 0, 0, 0, 708, 472},
    {"odd left rounds up to 4", 357, 239, 4, 4, 712, 476},
};

TEST(DigitalZoom, WindowStaysInsideThePicture)
{
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.what);
        DigitalZoom zoom = Fresh(720, 480);
        // Only the width is set; ComputeZoomWindow derives the height of 472 that the expected
        // rows show.
        zoom.width = 708;
        ComputeZoomWindow(zoom, c.cx, c.cy, 720, 480);
        EXPECT_EQ(zoom.left, c.left);
        EXPECT_EQ(zoom.top, c.top);
        EXPECT_EQ(zoom.right, c.right);
        EXPECT_EQ(zoom.bottom, c.bottom);
    }
}

TEST(DigitalZoom, LevelsEndAtTheMaximumAndAtZero)
{
    DigitalZoom zoom = Fresh(720, 480);
    EXPECT_FALSE(DigitalZoomStep(zoom, false, 10, 10, 720, 480, 720, 480));
    EXPECT_EQ(zoom, Fresh(720, 480));
    for (int i = 0; i < zoom.maxLevel; ++i)
        ASSERT_TRUE(DigitalZoomStep(zoom, true, 360, 240, 720, 480, 720, 480)) << i;
    const DigitalZoom deepest = zoom;
    // A step past the maximum must return false and change no field, just like the step out at
    // level 0 above.
    EXPECT_FALSE(DigitalZoomStep(zoom, true, 360, 240, 720, 480, 720, 480));
    EXPECT_EQ(zoom, deepest);
    for (int i = 0; i < zoom.maxLevel; ++i)
        ASSERT_TRUE(DigitalZoomStep(zoom, false, 360, 240, 720, 480, 720, 480)) << i;
    EXPECT_EQ(zoom.level, 0);
    EXPECT_EQ(zoom.width, 720);
}

TEST(DigitalZoom, ZoomingInStopsAt32PixelsBeforeTheWidthTurnsNegative)
{
    DigitalZoom zoom = Fresh(352, 288, ZoomLimitRule::DecoderInitialised);
    ASSERT_EQ(zoom.maxLevel, 36);
    // Two limits can refuse a step in: the maximum level and a width of 32 pixels. Here the width
    // is reached first, so the level ends below 36.
    while (DigitalZoomStep(zoom, true, 176, 144, 352, 288, 352, 288))
        ASSERT_GE(zoom.width, 32);
    EXPECT_EQ(zoom.width, 32);
    EXPECT_LT(zoom.level, 36);
    EXPECT_GE(zoom.left, 0);
    EXPECT_LE(zoom.right, 352);
}

// One row of two pixels scaled to four: column 1 falls half way between them.
int HalfWay(std::uint8_t p, std::uint8_t q)
{
    // Column 1 of four maps to 1 x 2 / 4 = 0.5 in the source, and out[3] is its first channel.
    const std::vector<std::uint8_t> source = {p, p, p, q, q, q};
    std::vector<std::uint8_t> out(4 * 3), temp(4 * 3);
    EXPECT_EQ(ScaleBilinear(0, 0, 2, 1, 4, 1, 2, source.data(), out.data(), temp.data()), 1);
    return out[3];
}

TEST(DigitalZoom, InterpolationOnlyBrightens)
{
    // A rise is blended and rounded down, so 0 to 255 gives 127 and not 127.5. A fall is not
    // blended: 200 next to 100 stays 200.
    EXPECT_EQ(HalfWay(100, 200), 150);
    EXPECT_EQ(HalfWay(200, 100), 200);
    EXPECT_EQ(HalfWay(0, 255), 127);
    // The product of a large rise and a large fraction is formed whole.
    EXPECT_EQ(BrightenTowards(0, 255, 1023), 254);
    // The fraction counts in 1024ths: 250 + 5 x 1023 / 1024 is just under 255 and is cut to 254.
    EXPECT_EQ(BrightenTowards(250, 255, 1023), 254);
}

TEST(DigitalZoom, AWindowCoveringThePictureCopiesIt)
{
    const int w = 16, h = 8;
    std::vector<std::uint8_t> processed(w * h * 3), display(w * h * 3, 7), temp(w * h * 3, 9);
    std::iota(processed.begin(), processed.end(), 0);
    DigitalZoom zoom = Fresh(w, h);
    // With equal sizes the scaler returns 0 and leaves the output alone, so RenderZoomed has to
    // copy the picture itself.
    EXPECT_EQ(ScaleBilinear(0, 0, w, h, w, h, w, processed.data(), display.data(), temp.data()), 0);
    EXPECT_EQ(display, std::vector<std::uint8_t>(w * h * 3, 7));
    RenderZoomed(zoom, w, h, processed.data(), display.data(), temp.data());
    EXPECT_EQ(display, processed);
}

TEST(DigitalZoom, AZoomedWindowFillsTheWholeDisplayFromItsOwnPixels)
{
    const int w = 64, h = 32;
    std::vector<std::uint8_t> processed(w * h * 3, 0), display(w * h * 3, 1), temp(w * h * 3);
    // Only the window (columns 8..55, rows 4..27 of the 48-wide zoom) is bright.
    DigitalZoom zoom = Fresh(w, h);
    zoom.width = 48;
    ComputeZoomWindow(zoom, 32, 16, w, h);
    ASSERT_EQ(zoom.right - zoom.left, 48);
    for (int y = zoom.top; y < zoom.bottom; ++y)
        for (int x = zoom.left; x < zoom.right; ++x)
            for (int c = 0; c < 3; ++c)
                processed[(y * w + x) * 3 + c] = 180;
    // A byte left at 1 or taken from the black surround would fail. Blending 180 with a darker
    // neighbour past the edge still gives 180.
    RenderZoomed(zoom, w, h, processed.data(), display.data(), temp.data());
    EXPECT_EQ(display, std::vector<std::uint8_t>(w * h * 3, 180));
}

TEST(DigitalZoom, WholeRowsInterpolateAsSinglePixelsDo)
{
    // Two rows of 40 pixels with every pairing of darker and brighter
    // samples, scaled to four rows: rows 1 and 3 fall between them.
    const int w = 40;
    std::vector<std::uint8_t> source(w * 2 * 3), out(w * 4 * 3), temp(w * 2 * 3);
    for (int i = 0; i < w * 3; ++i) {
        source[i] = static_cast<std::uint8_t>(i * 37 % 256);
        source[w * 3 + i] = static_cast<std::uint8_t>(i * 91 % 256);
    }
    ASSERT_EQ(ScaleBilinear(0, 0, w, 2, w, 4, w, source.data(), out.data(), temp.data()), 1);
    // Row 1 of four lies at 1 x 2 / 4 = 0.5, which is the fraction 512. The widths are equal, so
    // only rows are blended.
    for (int i = 0; i < w * 3; ++i)
        ASSERT_EQ(out[w * 3 + i], BrightenTowards(source[i], source[w * 3 + i], 512)) << i;
}

} // namespace
