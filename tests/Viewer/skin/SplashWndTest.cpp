/*
 * Checks the splash window from its creation to its own deletion: the palette it takes from its
 * picture, its place on the screen, and the ways it closes. The tests drive time by hand through a
 * stepped timer source instead of waiting. Closing only asks for the deletion, so they run the
 * deferred deletes before they look whether the window is gone.
 */
#include "Viewer/skin/dialogs/SplashPalette.h"
#include "Viewer/skin/dialogs/SplashWnd.h"

#include "SkinScreenshot.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The tests depend on this resource being 555 by 292 pixels with a colour table of 256 entries.
constexpr unsigned kSplashBitmap = 357;

// Runs the pending deleteLater calls of all objects at once; without a running event loop they
// would stay queued.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class SplashWndTest : public ::testing::Test {
protected:
    // The window deletes itself, so the caller gets a QPointer, which turns null at that moment
    // instead of dangling.
    QPointer<CMySplashWnd> Show(const CMySplashWnd::Picture& picture, int displayMs = 500)
    {
        return CMySplashWnd::Create(picture, displayMs, &timers);
    }

    void TearDown() override
    {
        // Closes a splash that a test left open: 10000 ms is far beyond the 500 ms used here. This
        // has to happen while `timers`, which the window was given, still exists.
        timers.Advance(10000);
        RunDeferredDeletes();
    }

    SteppedSkinTimerSource timers;
};

TEST_F(SplashWndTest, AnEightBitPictureBringsItsColourTable)
{
    const QImage picture = LoadBitmapResource(kSplashBitmap);
    ASSERT_EQ(picture.size(), QSize(555, 292));
    ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
    QPointer<CMySplashWnd> splash = Show({ kSplashBitmap, {} });
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash->Palette().size(), 256);
    EXPECT_EQ(splash->Palette(), picture.colorTable());
}

TEST_F(SplashWndTest, ATrueColourFileTakesTheHalftonePalette)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.bmp"));
    // A 24-bit picture has no colour table of its own, so the palette has to come from elsewhere.
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(file, "BMP"));
    QPointer<CMySplashWnd> splash = Show({ 0, file });
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash->Palette(), HalftonePalette());
    EXPECT_EQ(splash->size(), QSize(40, 30));
}

TEST(SplashPalette, HalftoneHasTheCubeAndTheStandardColours)
{
    const QList<QRgb> palette = HalftonePalette();
    ASSERT_EQ(palette.size(), 256);
    const std::set<QRgb> colours(palette.begin(), palette.end());
    // 0x33, 0x66 and 0x99 are steps of a colour cube. 0xC0 is no multiple of 0x33, so it shows
    // that the standard colours are present too.
    for (QRgb c : { qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x33, 0x66, 0x99), qRgb(0xC0, 0xC0, 0xC0) })
        EXPECT_TRUE(colours.count(c)) << std::hex << c;
}

TEST_F(SplashWndTest, APictureThatDoesNotLoadShowsNothing)
{
    QTemporaryDir dir;
    const QString notABitmap = dir.filePath(QStringLiteral("logo.bmp"));
    QFile file(notABitmap);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM not really");
    file.close();
    const int windowsBefore = QGuiApplication::topLevelWindows().size();
    // A file that is no bitmap, a file that is missing and a resource number without a picture:
    // all three give a null pointer.
    for (const CMySplashWnd::Picture& picture :
        { CMySplashWnd::Picture{ 0, notABitmap }, CMySplashWnd::Picture{ 0, dir.filePath("missing.bmp") },
            CMySplashWnd::Picture{ 9999, {} } }) {
        EXPECT_EQ(Show(picture), nullptr) << picture.file.toStdString();
    }
    // A failed creation may leave neither a hidden window nor a running timer behind.
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), windowsBefore);
    EXPECT_EQ(timers.Running(), 0);
}

TEST_F(SplashWndTest, IsAFramelessTopWindowCentredOnThePrimaryScreen)
{
    QPointer<CMySplashWnd> splash = Show({ kSplashBitmap, {} });
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring an odd size in an even one, or the reverse, rounds by a pixel, so the centres may
    // differ by one.
    EXPECT_LE((splash->geometry().center() - area.center()).manhattanLength(), 1);
}

TEST_F(SplashWndTest, ClosesAndDeletesItselfWhenItsTimeIsUp)
{
    QPointer<CMySplashWnd> splash = Show({ kSplashBitmap, {} }, 500);
    // One millisecond short of the 500 the window has to be there still; the single step below
    // then closes it.
    timers.Advance(499);
    RunDeferredDeletes();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    timers.Advance(1);
    RunDeferredDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(timers.Running(), 0);
}

TEST_F(SplashWndTest, AKeyOrAButtonClosesAndDeletesItAtOnce)
{
    QPointer<CMySplashWnd> byKey = Show({ kSplashBitmap, {} });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(byKey.data()));
    QTest::keyClick(byKey.data(), Qt::Key_Space);
    RunDeferredDeletes();
    EXPECT_TRUE(byKey.isNull());

    QPointer<CMySplashWnd> byButton = Show({ kSplashBitmap, {} });
    QTest::mouseClick(byButton.data(), Qt::RightButton);
    RunDeferredDeletes();
    EXPECT_TRUE(byButton.isNull());
    // Closing early also has to stop the display timer, not just remove the window.
    EXPECT_EQ(timers.Running(), 0);
}

TEST_F(SplashWndTest, SavesTheSplash)
{
    QPointer<CMySplashWnd> splash = Show({ kSplashBitmap, {} });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.data()));
    ASSERT_TRUE(SaveSkinScreenshot(*splash, "splash.png"));
}

}  // namespace
