/*
 * Tests the shaped parts of a skin: a gradient button, the region cut from a picture by colour,
 * and named rectangles with tooltips. Button and bitmap are checked by exact pixels or shapes. The
 * tooltip tests share one SkinToolTips per window, which elements join through Set while a running
 * id is passed along by reference.
 */
#include "Viewer/skin/qt/RegionBitmap.h"
#include "Viewer/skin/qt/RgnButton.h"
#include "Viewer/skin/qt/SkinRegion.h"
#include "Viewer/skin/qt/SkinToolTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The integer division comes before the factor 4, so the blue falls in steps of 4: for height 32,
// row 0 gives 255, row 15 gives 255 - 4 * 29 = 139 and row 31 gives 11.
QRgb Blue(int row, int height)
{
    return qRgb(0, 0, 255 - 4 * (row * 63 / height));
}

TEST(RgnButton, SquareCornersGiveAFullGradientAndAPressShiftsItByOnePixel)
{
    QWidget parent;
    CRgnButton* button = new CRgnButton(&parent);
    button->setGeometry(0, 0, 40, 32);
    button->SetBackColor(QColor(230, 230, 230));
    parent.show();
    QImage shot = button->grab().toImage();
    for (int row : { 0, 15, 31 }) {
        EXPECT_EQ(shot.pixel(0, row) | 0xFF000000u, Blue(row, 32)) << row;
        EXPECT_EQ(shot.pixel(39, row) | 0xFF000000u, Blue(row, 32)) << row;
    }

    QTest::mousePress(button, Qt::LeftButton, {}, { 5, 5 });
    shot = button->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000u, qRgb(230, 230, 230)) << "background along the top and left";
    EXPECT_EQ(shot.pixel(20, 0) | 0xFF000000u, qRgb(230, 230, 230));
    EXPECT_EQ(shot.pixel(1, 1) | 0xFF000000u, Blue(0, 32));
    // The picture moves one pixel right and down while pressed, so row 11 shows gradient row 10.
    EXPECT_EQ(shot.pixel(1, 11) | 0xFF000000u, Blue(10, 32));
    QTest::mouseRelease(button, Qt::LeftButton, {}, { 5, 5 });

    // Set after the release, since a pressed button shows background at (0, 0) even with square
    // corners.
    button->SetCorners(12, 12);
    shot = button->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000u, qRgb(230, 230, 230)) << "rounded corners show the background";
}

TEST(RegionBitmap, PixelsAndTheShapeWithoutTheCutColour)
{
    // Magenta everywhere but a 3 x 2 block and one separate pixel in row 4.
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 255));
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 5; ++x)
            picture.setPixel(x, y, qRgb(10, 20, 30));
    picture.setPixel(9, 4, qRgb(10, 20, 30));
    const CRegionBitmap bitmap(picture);
    // Pixels come back as 0x00BBGGRR: red 10, green 20 and blue 30 read as 1E, 14, 0A.
    EXPECT_EQ(bitmap.Pixel(2, 1), 0x1E140Au);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF00FFu);
    // Column 10 is one past the right edge, and reading outside the picture gives 0.
    EXPECT_EQ(bitmap.Pixel(10, 0), 0u);
    const QRegion shape = bitmap.Region(0xFF00FF, 10, 6);
    // An empty symmetric difference means that both regions cover exactly the same pixels.
    EXPECT_TRUE(shape.xored(QRegion(2, 1, 3, 2).united(QRegion(9, 4, 1, 1))).isEmpty());
    // A width of 9 leaves out column 9 and with it the separate pixel.
    EXPECT_TRUE(bitmap.Region(0xFF00FF, 9, 6).xored(QRegion(2, 1, 3, 2)).isEmpty()) << "only the area asked for";
    EXPECT_TRUE(CRegionBitmap(picture).Region(0x1E140A, 0, 0).isEmpty());
}

TEST(SkinRegion, ElementsTakeConsecutiveToolIdsAndOnlyWithTooltips)
{
    QWidget window;
    SkinToolTips tips(&window);
    int next = 7;
    CRegion a, b, silent;
    a.Set(&tips, next, "A", { 0, 0, 10, 10 }, "first");
    b.Set(&tips, next, "B", { 20, 0, 30, 10 }, "second");
    EXPECT_EQ(next, 9);
    // Without a tooltip window the element keeps its name, text and rectangle but takes no id, so
    // the counter stays at 9.
    silent.Set(nullptr, next, "C", { 40, 0, 50, 10 }, "quiet");
    EXPECT_EQ(next, 9);
    EXPECT_EQ(silent.Name(), "C");
    EXPECT_EQ(silent.Tooltip(), "quiet");
    EXPECT_EQ(silent.Rect(), (SkinRect { 40, 0, 50, 10 }));
    EXPECT_EQ(tips.ToolCount(), 2);
    EXPECT_EQ(tips.TextAt({ 25, 5 }), "second");
    EXPECT_FALSE(tips.TextAt({ 45, 5 }));
    // Id 7 was the counter's value when the first element was set, so the change shows at that
    // element's place.
    tips.UpdateToolText(7, "changed");
    EXPECT_EQ(tips.TextAt({ 5, 5 }), "changed");
}

TEST(SkinRegion, ATooltipEventOverAnElementShowsItsText)
{
    QWidget window;
    window.resize(100, 50);
    SkinToolTips tips(&window);
    int next = 1;
    CRegion region;
    region.Set(&tips, next, "Play", { 10, 10, 40, 30 }, "Play forward");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The event carries the point in window and in screen coordinates; (20, 20) lies inside the
    // element.
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), window.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(&window, &help);
    EXPECT_EQ(QToolTip::text(), "Play forward");
}

} // namespace
