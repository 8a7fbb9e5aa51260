/*
 * Checks the zoom over a video picture by sending it in and out requests and reading back its
 * level and region, for several picture sizes. It covers how far the zoom goes, that the region
 * stays inside the picture on aligned edges, and the mapping between window and document points.
 * The pixel scaling is compared byte by byte with ReferenceScale, a plain version of the same
 * fixed-point arithmetic. A picture size has to be set before the first request.
 */
#include "Trovix/area/VideoZoom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace qarn::trovix::area;

// Zooms in at one point until a request is refused and returns how many were granted, which from
// level 0 is the deepest level. It ends because the zoom refuses at its smallest region.
int ZoomInAll(VideoZoom& zoom, int x, int y)
{
    int steps = 0;
    while (zoom.ZoomRequest(true, x, y))
        ++steps;
    return steps;
}

TEST(VideoZoom, LevelsDownToTheSmallestRegion)
{
    struct Case {
        int width, height;
        int levels;
        int lastWidth, lastHeight;
    };
    // In these rows the width shrinks by 12 for each level: 320 - 24 * 12 = 32, and 704 - 48 * 12
    // = 128. The height follows less evenly, as from 576 to 104 in 48 levels.
    const Case cases[] = {
        { 320, 240, 24, 32, 24 },
        { 704, 576, 48, 128, 104 },
        { 640, 240, 36, 208, 78 },
        { 352, 288, 26, 40, 32 }, // stops while the region is still 32 or wider
        { 720, 576, 48, 144, 116 },
    };
    for (const Case& c : cases) {
        VideoZoom zoom;
        zoom.SetPictureSize(c.width, c.height);
        // The point is in window units, the middle of 320 by 240, whatever the size of the
        // picture.
        EXPECT_EQ(ZoomInAll(zoom, 160, 120), c.levels) << c.width;
        EXPECT_EQ(zoom.ZoomWidth(), c.lastWidth) << c.width;
        EXPECT_EQ(zoom.ZoomHeight(), c.lastHeight) << c.width;
        EXPECT_GT(zoom.Rect().right - zoom.Rect().left, 0) << c.width;
    }
}

TEST(VideoZoom, OutFromLevelOneIsWhole)
{
    for (const auto& [w, h] : { std::pair { 320, 240 }, { 352, 288 }, { 704, 576 }, { 640, 240 } }) {
        VideoZoom zoom;
        zoom.SetPictureSize(w, h);
        ASSERT_TRUE(zoom.ZoomRequest(true, 300, 10));
        // Zooms out at a different point than it went in at, so the region must come back as the
        // full picture, not as one shifted by the mouse position.
        ASSERT_TRUE(zoom.ZoomRequest(false, 5, 200));
        EXPECT_EQ(zoom.Level(), 0);
        EXPECT_EQ(zoom.Rect(), (ZoomRect { 0, 0, w, h })) << w;
        // At level 0 there is nothing further out, so the request is refused.
        EXPECT_FALSE(zoom.ZoomRequest(false, 5, 200));
    }
}

TEST(VideoZoom, CornersKeepTheRegionInsideAndAligned)
{
    // The four corners of the window, where a region centred on the mouse would stick out of the
    // picture, and one inner point with odd coordinates to test the alignment.
    const std::vector<std::pair<int, int>> points = { { 0, 0 }, { 319, 0 }, { 0, 239 }, { 319, 239 }, { 161, 77 } };
    for (const auto& [w, h] : { std::pair { 320, 240 }, { 352, 288 }, { 704, 576 }, { 640, 240 } }) {
        for (const auto& [x, y] : points) {
            VideoZoom zoom;
            zoom.SetPictureSize(w, h);
            // The body runs after each granted step, so the checks hold for all levels on the way
            // in, not just the last.
            while (zoom.ZoomRequest(true, x, y)) {
                const ZoomRect& r = zoom.Rect();
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
                EXPECT_LE(r.right, w);
                EXPECT_LE(r.bottom, h);
                EXPECT_EQ(r.left % 4, 0) << w << " at " << x << "," << y;
                EXPECT_EQ(r.top % 2, 0) << w << " at " << x << "," << y;
                EXPECT_EQ(zoom.ZoomHeight() % 2, 0);
            }
        }
    }
}

TEST(VideoZoom, DocumentMappingThroughTheZoom)
{
    VideoZoom zoom;
    zoom.SetPictureSize(704, 576);
    // The picture is 704 by 576, yet the point stays the same: document units are those of the
    // window, not picture pixels.
    EXPECT_EQ(zoom.ClientToDoc({ 100, 50 }), (DocPoint { 100, 50 })); // level 0: the same
    for (int i = 0; i < 10; ++i)
        zoom.ZoomRequest(true, 160, 120);
    // The window's centre stays near the picture's centre (each step raises
    // the left edge to a multiple of 4, so it drifts right a little); a round
    // trip comes back within a unit or two.
    const DocPoint centre = zoom.ClientToDoc({ 160, 120 });
    EXPECT_NEAR(centre.x, 160, 12);
    EXPECT_NEAR(centre.y, 120, 4);
    for (const DocPoint client : { DocPoint { 10, 10 }, DocPoint { 300, 200 }, DocPoint { 160, 120 } }) {
        const DocPoint back = zoom.DocToClient(zoom.ClientToDoc(client));
        // Both directions cut to whole units, so an exact return cannot be expected.
        EXPECT_NEAR(back.x, client.x, 3);
        EXPECT_NEAR(back.y, client.y, 3);
    }
    const qarn::trovix::AreaRect shown = zoom.DocToClient(qarn::trovix::AreaRect { 150, 110, 170, 130 });
    EXPECT_GT(shown.right - shown.left, 20); // magnified
    EXPECT_LT(shown.left, shown.right);
}

// The scaling as its formula says, one channel value at a time.
std::vector<uint8_t> ReferenceScale(int x0, int y0, int w, int h, int outW, int outH, int stride,
    const std::vector<uint8_t>& src)
{
    // First pass: each of the h source rows stretched to outW pixels, kept as int for the second
    // pass.
    std::vector<int> tmp(static_cast<size_t>(outW) * h * 3);
    for (int r = 0; r < h; ++r)
        for (int j = 0; j < outW; ++j)
            for (int c = 0; c < 3; ++c) {
                // Positions are fixed point with 10 fraction bits. For w = 32 and outW = 96 the
                // step is 32768 / 96 = 341, so pixel 10 is at 3410, which is source pixel 3 with a
                // fraction of 338 out of 1024.
                const long p = static_cast<long>(j) * (w * 1024 / outW);
                const int i = static_cast<int>(p >> 10), f = static_cast<int>(p & 1023);
                const int a = src[((y0 + r) * stride + x0 + i) * 3 + c];
                // The neighbour must lie inside the region. At its last column the pixel is
                // repeated, even where the picture itself goes on.
                const int b = i + 1 < w ? src[((y0 + r) * stride + x0 + i + 1) * 3 + c] : a;
                tmp[(r * outW + j) * 3 + c] = f && i + 1 < w ? (a * 1024 + (b - a) * f) >> 10 : a;
            }
    std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 3);
    // Second pass, the same blend between rows; x runs over single channel values, so three for
    // each pixel. For h = 24 and outH = 64 the step is 384, and row 5 at 1920 lies between rows 1
    // and 2 with a fraction of 896.
    for (int k = 0; k < outH; ++k)
        for (int x = 0; x < outW * 3; ++x) {
            const long p = static_cast<long>(k) * (h * 1024 / outH);
            const int i = static_cast<int>(p >> 10), f = static_cast<int>(p & 1023);
            const int a = tmp[i * outW * 3 + x];
            const int b = i + 1 < h ? tmp[(i + 1) * outW * 3 + x] : a;
            out[k * outW * 3 + x] = static_cast<uint8_t>(f && i + 1 < h ? (a * 1024 + (b - a) * f) >> 10 : a);
        }
    return out;
}

TEST(VideoZoom, ScaleRegionAgainstTheFormula)
{
    // The fixed seed gives the same picture on each run, so a mismatch can be repeated.
    std::mt19937 random(7);
    const int width = 96, height = 64;
    std::vector<uint8_t> picture(width * height * 3);
    for (uint8_t& value : picture)
        value = static_cast<uint8_t>(random());
    struct Case {
        int x0, y0, w, h;
    };
    // The third region ends exactly at the right and bottom edges, 60 + 36 = 96 and 40 + 24 = 64,
    // where reading one neighbour too far would leave the picture.
    for (const Case& c : { Case { 0, 0, 32, 24 }, Case { 12, 6, 50, 38 }, Case { 60, 40, 36, 24 } }) {
        std::vector<uint8_t> dst(width * height * 3), tmp(width * height * 3);
        ASSERT_TRUE(ScaleRegion(c.x0, c.y0, c.w, c.h, width, height, width, picture.data(), dst.data(), tmp.data()));
        EXPECT_EQ(dst, ReferenceScale(c.x0, c.y0, c.w, c.h, width, height, width, picture)) << c.x0;
    }
    std::vector<uint8_t> untouched(width * height * 3, 9), tmp(width * height * 3);
    // A region as large as the output needs no scaling: the call says false and leaves the
    // destination alone, which the fill value of 9 shows.
    EXPECT_FALSE(ScaleRegion(0, 0, width, height, width, height, width, picture.data(), untouched.data(), tmp.data()));
    EXPECT_EQ(untouched[0], 9);
}

} // namespace
