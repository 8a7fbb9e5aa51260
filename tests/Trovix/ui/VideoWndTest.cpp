// The video window's picture: the translucent rectangles, their denser
// overlap, the inverted handles, and the zoomed paint.

#include "Trovix/ui/VideoWnd.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace qarn::trovix;

// A flat grey picture delivered as the decoder gives it.
void Deliver(CVideoWnd& window, int width, int height, uint8_t luma)
{
    std::vector<uint8_t> y(width * height, luma), u(width * height / 4, 128), v(width * height / 4, 128);
    window.SetPictureSize(width, height, width / 2, height / 2);
    window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), width, height });
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }

TEST(TrovixVideoWindow, TranslucentRectanglesAndInvertedHandles)
{
    CVideoWnd window;
    Deliver(window, 320, 240, 126);
    const QImage plain = window.Painted();
    const int grey = qRed(At(plain, 10, 10));
    ASSERT_NEAR(grey, 126, 30);

    window.SetEditEnabled(true);
    window.UseTool(area::DrawShape::Square);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&window, QPoint(120, 100));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(120, 100));
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mouseMove(&window, QPoint(200, 160));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(200, 160));
    ASSERT_EQ(window.SearchRects().size(), 2u);

    const QImage drawn = window.Painted();
    // Green at 90 of 255 over the grey; where the two meet, twice.
    const QRgb once = At(drawn, 40, 40);
    const int greenOnce = grey + (255 - grey) * 90 / 255;
    EXPECT_NEAR(qGreen(once), greenOnce, 2);
    EXPECT_NEAR(qRed(once), grey * 165 / 255, 2);
    const QRgb twice = At(drawn, 100, 80);
    EXPECT_NEAR(qGreen(twice), greenOnce + (255 - greenOnce) * 90 / 255, 2);
    EXPECT_EQ(At(drawn, 250, 200), At(plain, 250, 200));

    // Selected with the Move tool: its eight 7 x 7 handles invert what lies under them.
    window.UseTool(area::DrawShape::Move);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 130));
    const QImage handles = window.Painted();
    const QRgb underCorner = At(drawn, 200, 160);
    const QRgb corner = At(handles, 200, 160);
    EXPECT_EQ(qRed(corner), 255 - qRed(underCorner));
    EXPECT_EQ(qGreen(corner), 255 - qGreen(underCorner));
    EXPECT_EQ(At(handles, 197, 157), qRgb(255 - qRed(At(drawn, 197, 157)), 255 - qGreen(At(drawn, 197, 157)),
                                         255 - qBlue(At(drawn, 197, 157))));
    EXPECT_EQ(At(handles, 196, 156), At(drawn, 196, 156)); // outside the 7 x 7 square

    // Editing off: the rectangles stay, the handles go.
    window.SetEditEnabled(false);
    EXPECT_EQ(window.Painted(), drawn);
}

TEST(TrovixVideoWindow, WheelZoomsOnlyOverTheWindow)
{
    QWidget dialog;
    auto* window = new CVideoWnd(&dialog);
    window->move(19, 15);
    dialog.resize(400, 300);
    dialog.show();
    Deliver(*window, 704, 576, 90);
    EXPECT_FALSE(window->OnWheel(dialog.mapToGlobal(QPoint(5, 5)), -120));
    EXPECT_TRUE(window->OnWheel(window->mapToGlobal(QPoint(160, 120)), -120));
    EXPECT_EQ(window->Zoom().Level(), 1);
    EXPECT_TRUE(window->OnWheel(window->mapToGlobal(QPoint(160, 120)), 120));
    EXPECT_EQ(window->Zoom().Level(), 0);
    // 352 x 288: zooming in stops while the region is still positive.
    Deliver(*window, 352, 288, 90);
    int steps = 0;
    while (window->OnWheel(window->mapToGlobal(QPoint(300, 10)), -120))
        ++steps;
    EXPECT_GT(window->Zoom().ZoomWidth(), 0);
    EXPECT_FALSE(window->Painted().isNull());
    EXPECT_LT(steps, 48);
}

TEST(TrovixVideoWindow, HeldPictureOutlivesASizeChange)
{
    CVideoWnd window;
    Deliver(window, 352, 288, 200);
    const HeldPicture held = window.Picture();
    Deliver(window, 704, 576, 20);
    ASSERT_EQ(held.bgr.size(), size_t(352 * 288 * 3));
    EXPECT_NEAR(held.bgr[0], 200, 30);
    EXPECT_EQ(window.Picture().width, 704);
}

// Counts the window's paints and notes when the last one began.
struct PaintWatch : QObject {
    QElapsedTimer clock;
    int paints = 0;
    qint64 lastPaint = -1;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPaint = clock.nsecsElapsed();
        }
        return false;
    }
};

// The decode thread delivers far faster than a screen shows pictures: the
// window paints at most every 20 ms meanwhile, and still paints once after
// the last delivery, so the picture it ends on is the last one.
TEST(TrovixVideoWindow, DeliveriesRepaintAtAGapAndTheLastIsPainted)
{
    CVideoWnd window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Deliver(window, 352, 288, 40);
    PaintWatch watch;
    window.installEventFilter(&watch);
    QTest::qWait(50); // the first picture's paint is behind
    watch.clock.start();
    watch.paints = 0;

    std::atomic<qint64> lastDelivery { 0 };
    std::atomic<bool> done { false };
    std::thread decoder([&] {
        std::vector<uint8_t> y(352 * 288), u(176 * 144, 128), v(176 * 144, 128);
        const QElapsedTimer& clock = watch.clock;
        while (clock.elapsed() < 300) {
            std::fill(y.begin(), y.end(), uint8_t(clock.elapsed() % 200));
            window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), 352, 288 });
        }
        std::fill(y.begin(), y.end(), uint8_t(230));
        window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), 352, 288 });
        lastDelivery = clock.nsecsElapsed();
        done = true;
    });
    const bool lastPainted = QTest::qWaitFor([&] { return done && watch.lastPaint > lastDelivery; }, 5000);
    decoder.join();
    ASSERT_TRUE(lastPainted);
    EXPECT_GE(watch.paints, 2);
    EXPECT_LE(watch.paints, watch.lastPaint / 20'000'000 + 2);
    EXPECT_NEAR(qRed(window.Painted().pixel(160, 120)), 230, 30);
}

} // namespace
