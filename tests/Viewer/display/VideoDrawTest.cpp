/*
 * Draws small known pictures, palette logos and text through CVideoDraw into an in-memory QImage,
 * then reads single pixels back to see where each source pixel landed. Most back buffers start in
 * magenta or black so that untouched areas can be told from drawn ones. The bitmap resources are
 * checked beside it, both for loading by number and as a reference for the drawer's palette
 * output. Trace lines and load errors are collected through hooks that are global to the program,
 * so a test that installs one takes it out again.
 */
#include "Viewer/display/DibImage.h"
#include "Viewer/display/DisplayTrace.h"
#include "Viewer/display/VideoDraw.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A 4 x 2 bottom-up picture: the top row red, green, blue, white; the bottom
// row black, grey, yellow, cyan.
std::vector<std::uint8_t> TestBits()
{
    // Each pixel is stored blue, green, red, so 0, 0, 255 is red. A row takes 4 * 3 = 12 bytes,
    // already a multiple of four, so no padding follows it.
    return {
        0, 0, 0, 128, 128, 128, 0, 255, 255, 255, 255, 0,   // bottom row, stored first
        0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255,     // top row
    };
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0), kGrey = qRgb(128, 128, 128), kYellow = qRgb(255, 255, 0),
           kCyan = qRgb(0, 255, 255);

QRgb At(const QImage& image, int x, int y)
{
    // Alpha is forced to opaque because qRgb() sets it too; without that, equal colours could
    // compare as different.
    return image.pixel(x, y) | 0xFF000000u;
}

// Not a colour of the test picture, so a magenta pixel is one the drawer left alone.
const QRgb kMagenta = qRgb(255, 0, 255);

// The test picture drawn from `source` into `destination` of a magenta back
// buffer of width x height.
QImage DrawTestPicture(int width, int height, const PixelRect& destination, const PixelRect& source)
{
    QImage back(width, height, QImage::Format_RGB32);
    back.fill(kMagenta);
    const auto bits = TestBits();
    CVideoDraw drawer;
    QPainter painter(&back);
    EXPECT_EQ(drawer.Draw(&painter, destination, source, bits.data(), {4, 2, 24}, 0), 1);
    // The painter must let go of the image first: as a local it would otherwise end only after the
    // return value has been made from back.
    painter.end();
    return back;
}

TEST(VideoDraw, StretchesTheWholePictureTopRowFirst)
{
    // Each source pixel covers a 2 x 2 block, hence the halved indices below: (5, 3) falls in
    // expected[1][2], yellow.
    const QImage back = DrawTestPicture(8, 4, {0, 0, 8, 4}, {0, 0, 4, 2});
    const QRgb expected[2][4] = {{kRed, kGreen, kBlue, kWhite}, {kBlack, kGrey, kYellow, kCyan}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(back, x, y), expected[y / 2][x / 2]) << x << "," << y;
}

TEST(VideoDraw, DrawsOnlyTheSourceRectangleStretchedToTheDestination)
{
    // Rectangles are left, top, right, bottom, with the last two exclusive, and source rows count
    // from the visible top. Two pixels spread over 4 x 4, so columns 1 and 2 are yellow, 3 and 4
    // cyan.
    const QImage back = DrawTestPicture(6, 6, {1, 1, 5, 5}, {2, 1, 4, 2}); // bottom row, right half
    EXPECT_EQ(At(back, 0, 0), kMagenta);
    EXPECT_EQ(At(back, 1, 1), kYellow);
    EXPECT_EQ(At(back, 2, 4), kYellow);
    EXPECT_EQ(At(back, 3, 1), kCyan);
    EXPECT_EQ(At(back, 4, 4), kCyan);
    EXPECT_EQ(At(back, 5, 5), kMagenta);
}

TEST(VideoDraw, NullBitsAndMissingContextsDrawNothing)
{
    QImage back(4, 4, QImage::Format_RGB32);
    back.fill(Qt::magenta);
    CVideoDraw drawer;
    {
        QPainter painter(&back);
        // Missing bits still count as success and return 1, whereas text without a painter returns
        // 0.
        EXPECT_EQ(drawer.Draw(&painter, {0, 0, 4, 4}, {0, 0, 4, 2}, nullptr, {4, 2, 24}, 0), 1);
    }
    EXPECT_EQ(back.pixel(2, 2) | 0xFF000000u, kMagenta);
    EXPECT_EQ(drawer.DrawText(nullptr, 0xFFFFFF, 0, 0, "x"), 0);
}

TEST(VideoDraw, TextTakesItsColourRefAndHangsBelowThePoint)
{
    QImage back(120, 60, QImage::Format_RGB32);
    back.fill(Qt::black);
    CVideoDraw drawer;
    int height = 0;
    {
        QPainter painter(&back);
        painter.setFont(QFont("DejaVu Sans", 14));
        // Read after setFont, since the lower limit for the text depends on the font really in
        // use.
        height = painter.fontMetrics().height();
        // The lowest byte of the colour is red here; taken as a QRgb the same number would be
        // blue.
        EXPECT_EQ(drawer.DrawText(&painter, 0x0000FF, 10, 20, "HH"), 1); // COLORREF red
    }
    // Both start outside the image, so the first lit pixel replaces them.
    int top = back.height(), bottom = -1;
    bool onlyRed = true;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QColor c(back.pixel(x, y));
            if (c == Qt::black)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // Smoothed glyph edges are darker reds, so only the absence of green and blue is
            // tested, not one exact colour.
            onlyRed = onlyRed && c.green() == 0 && c.blue() == 0;
        }
    EXPECT_TRUE(onlyRed);
    // Glyphs would reach above row 20 if the point were taken as the baseline instead of the top
    // of the text.
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 20 + height);
}

// A 4 x 2 bottom-up picture of 8 bits a pixel with a colour table of 20
// entries; value 25 lies past the table.
TEST(VideoDraw, PalettePicturesDrawThroughTheirColourTable)
{
    // The unused entries are grey, so the black expected for value 25 can't be mistaken for one of
    // them.
    std::vector<DibPaletteEntry> palette(20, DibPaletteEntry{128, 128, 128});
    palette[0] = {255, 0, 0};
    palette[1] = {0, 255, 0};
    palette[2] = {0, 0, 255};
    palette[3] = {255, 255, 255};
    const std::vector<std::uint8_t> bits = {0, 1, 2, 3, /* top row */ 3, 2, 1, 25};
    QImage back(8, 4, QImage::Format_RGB32);
    back.fill(kMagenta);
    CVideoDraw drawer;
    {
        QPainter painter(&back);
        EXPECT_EQ(drawer.Draw(&painter, {0, 0, 8, 4}, {0, 0, 4, 2}, bits.data(), {4, 2, 8, palette}, 0), 1);
    }
    const QRgb expected[2][4] = {{kWhite, kBlue, kGreen, kBlack}, {kRed, kGreen, kBlue, kWhite}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(back, x, y), expected[y / 2][x / 2]) << x << "," << y;
}

// A palette logo (the program's 1-bit banner) comes out the same through the
// drawer as through the bitmap's own drawing; and a striped 8-bit logo is
// saved when QARN_SNAPSHOT_DIR names a folder, to look at.
TEST(VideoDraw, PaletteLogosLookAsTheBitmapDrawsThem)
{
    CDibImage banner(355u);
    ASSERT_TRUE(banner.IsLoaded()) << banner.Message();
    QImage own(640, 27, QImage::Format_RGB32), drawn(640, 27, QImage::Format_RGB32);
    own.fill(kMagenta);
    drawn.fill(kMagenta);
    CVideoDraw drawer;
    {
        QPainter painter(&own);
        // Zero width and height select the picture's own size, 640 x 27, which matches the
        // rectangles given to the drawer below.
        banner.Draw(0, 0, 0, 0, &painter);
    }
    {
        QPainter painter(&drawn);
        EXPECT_EQ(drawer.Draw(&painter, {0, 0, 640, 27}, {0, 0, 640, 27}, banner.GetBits(), banner.Info(), 0), 1);
    }
    EXPECT_EQ(drawn, own);

    // Sixteen colours in stripes of 8 columns, the lower half shifted by 8.
    std::vector<DibPaletteEntry> rainbow(16);
    // Colour 0 comes out as (255, 0, 0) and colour 8 as (0, 128, 255), the two values checked in
    // the window.
    for (int i = 0; i < 16; ++i)
        rainbow[i] = {static_cast<std::uint8_t>(i < 8 ? 255 - 32 * i : 0), static_cast<std::uint8_t>(16 * i),
                      static_cast<std::uint8_t>(i < 8 ? 32 * i : 255)};
    std::vector<std::uint8_t> stripes(128 * 64);
    // Rows are stored bottom first, so stored < 32 is the visible lower half. At x = 0 it gets (0
    // + 8) % 16 = 8, the upper half 0.
    for (int stored = 0; stored < 64; ++stored)
        for (int x = 0; x < 128; ++x)
            stripes[stored * 128 + x] = static_cast<std::uint8_t>((x / 8 + (stored < 32 ? 8 : 0)) % 16);
    QImage window(352, 288, QImage::Format_RGB32);
    window.fill(Qt::black);
    {
        QPainter painter(&window);
        // The 128 x 64 logo becomes 320 x 256, 2.5 times as wide and 4 times as high. Window point
        // (20, 270) is 4 right and 254 down, which is source pixel (1, 63) in the shifted half.
        drawer.Draw(&painter, {16, 16, 336, 272}, {0, 0, 128, 64}, stripes.data(), {128, 64, 8, rainbow}, 0);
    }
    EXPECT_EQ(At(window, 20, 20), qRgb(255, 0, 0)) << "top left: colour 0";
    EXPECT_EQ(At(window, 20, 270), qRgb(0, 128, 255)) << "bottom left: colour 8";
    if (const char* folder = std::getenv("QARN_SNAPSHOT_DIR")) {
        EXPECT_TRUE(window.save(QString::fromLocal8Bit(folder) + "/video-draw-palette.png"));
    }
}

// At namespace scope so that the sink, a lambda without captures, can reach it.
std::vector<std::string> g_lines;

TEST(VideoDraw, DirectDrawIsNeverAvailableSoTheDrawerStaysInGdiMode)
{
    g_lines.clear();
    SetDisplayTraceSink([](const char* line) { g_lines.emplace_back(line); });
    CVideoDraw shared;
    EXPECT_EQ(shared.Open(nullptr, 1), 0);
    EXPECT_EQ(shared.Mode(), 0);
    EXPECT_EQ(shared.IsFullScreen(), 0);
    SetDisplayTraceSink(nullptr);
    // Must hold before g_lines[0] is read. It also shows that asking for the mode and the
    // full-screen state traced nothing further.
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].rfind("Init S ", 0), 0u);

    CDDraw3 connection;
    EXPECT_EQ(connection.Init(), 0);
    EXPECT_EQ(connection.IsOpen(), 0);
    EXPECT_EQ(connection.LastResult(), CDDraw3::kNoDirectDraw);
    // Released twice, and without a successful Init(), to show that neither is an error.
    connection.Release();
    connection.Release();
}

std::vector<std::string> g_reported;

TEST(BitmapResources, TheProgramsBitmapsLoadByNumber)
{
    CDibImage noVideo(132u);
    ASSERT_TRUE(noVideo.IsLoaded()) << noVideo.Message();
    EXPECT_EQ(noVideo.Width(), 320);
    EXPECT_EQ(noVideo.Height(), 240);
    EXPECT_EQ(noVideo.BitsPerPixel(), 24);
    CDibImage banner(355u);
    ASSERT_TRUE(banner.IsLoaded()) << banner.Message();
    EXPECT_EQ(banner.Width(), 640);
    EXPECT_EQ(banner.Height(), 27);
    EXPECT_EQ(banner.BitsPerPixel(), 1);

    g_reported.clear();
    // Installed only after the two good loads, so the list can hold nothing but the report for the
    // missing number.
    CDibImage::SetErrorReporter([](const std::string& message) { g_reported.push_back(message); });
    CDibImage missing(9999u);
    CDibImage::SetErrorReporter(nullptr);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(g_reported, (std::vector<std::string>{" 화일을 읽을수 없습니다."}));
}

TEST(BitmapResources, DrawingWithoutASizeUsesThePicturesOwn)
{
    CDibImage banner(355u);
    QImage back(700, 40, QImage::Format_RGB32);
    back.fill(Qt::magenta);
    {
        QPainter painter(&back);
        banner.Draw(0, 0, 0, 0, &painter);
    }
    // Column 639 and row 26 are the last of a 640 x 27 picture; the next two points lie just right
    // of it and below it.
    EXPECT_EQ(At(back, 639, 26), kBlack) << "the banner's rule along its bottom";
    EXPECT_EQ(At(back, 640, 26), kMagenta);
    EXPECT_EQ(At(back, 10, 30), kMagenta);
    EXPECT_EQ(At(back, 630, 2), kWhite);
}

// A frame as a video window draws it: the no-video picture, then a converted
// picture stretched into part of it, then overlay texts with their shadow.
// Saved when QARN_SNAPSHOT_DIR names a folder, to look at.
TEST(VideoDraw, ComposesAWindowFrame)
{
    QImage back(352, 288, QImage::Format_RGB32);
    back.fill(Qt::black);
    CVideoDraw drawer;
    drawer.Open(nullptr, 0);
    CDibImage noVideo(132u);
    const auto bits = TestBits();
    {
        QPainter painter(&back);
        noVideo.Draw(1, 1, 351, 287, &painter);
        // The 144 x 72 destination gives each source pixel a 36 x 36 square, so (210, 190) is in
        // the first, red, and (330, 240) in the last, cyan.
        drawer.Draw(&painter, {200, 180, 344, 252}, {0, 0, 4, 2}, bits.data(), {4, 2, 24}, 0);
        painter.setFont(QFont("DejaVu Sans", 11));
        // The black copy goes first, one pixel right and down, so that the coloured text covers it
        // and leaves only a shadow.
        drawer.DrawText(&painter, 0x000000, 11, 11, "CAM 01");
        drawer.DrawText(&painter, 0xFFFFFF, 10, 10, "CAM 01");
        drawer.DrawText(&painter, 0x000000, 11, 31, "<A>");
        drawer.DrawText(&painter, 0x00FAFF, 10, 30, "<A>");
    }
    EXPECT_EQ(At(back, 210, 190), kRed);
    EXPECT_EQ(At(back, 330, 240), kCyan);
    if (const char* folder = std::getenv("QARN_SNAPSHOT_DIR")) {
        EXPECT_TRUE(back.save(QString::fromLocal8Bit(folder) + "/video-draw.png"));
    }
}

} // namespace
