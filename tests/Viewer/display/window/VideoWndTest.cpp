/*
 * Drives video windows through placement, overlay texts, borders, decoding, panorama hand-off and
 * cursors, and checks the pixels of their back buffers. A test builds a rig of windows on the fake
 * codec, places and shows a window, then reads the image back and saves most of those images as
 * screenshots. The decoding tests also put frames into a feed, wait on the fake site until a
 * picture was shown, and only then look at the image. They end with a fixed shutdown: stop the
 * threads, end the feed, wait for the threads.
 */
#include "tests/Viewer/display/window/WindowTestKit.h"

#include "Viewer/display/DibImage.h"
#include "Viewer/display/window/qt/VideoWnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace qarn::display::test {
namespace {

// Slot times count milliseconds, so this is 32,400,000, nine hours.
constexpr SlotTime kStart = 9 * 3600000;

QString ScreenshotPath(const char* name)
{
    // Creates missing parent folders too and succeeds when the folder already exists, so each call
    // may repeat it.
    QDir().mkpath(QStringLiteral(QARN_SCREENSHOT_DIR));
    return QStringLiteral(QARN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
}

// A failed write marks the test as failed but lets it go on, so the pixel checks after it still
// run.
void Save(const QImage& image, const char* name)
{
    EXPECT_TRUE(image.save(ScreenshotPath(name)));
}

// Whether a pixel of the colour lies inside the rectangle.
bool HasColour(const QImage& image, const QRect& area, QRgb colour)
{
    // QRect's bottom() and right() are the last row and column inside, hence <=: QRect(7, 271, 60,
    // 14) covers columns 7 to 66 and rows 271 to 284. Pixels outside the image are skipped, and
    // alpha is masked off both colours.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// Windows on the fake codec sharing one play state, with their sites.
struct WidgetRig : WindowWorld {
    explicit WidgetRig(int count = 1, bool oem = false)
    {
        view.oem = oem;
        view.channels = count;
        // In this mode the next picture waits for a step, which lets the panorama test count
        // pictures one by one with PauseOrStep().
        playState.playMode = kPlayStepForward;
        resources.noVideo = &noVideo;
        for (int c = 0; c < count; ++c) {
            sites.push_back(std::make_unique<FakeSite>());
            windows.push_back(std::make_unique<CVideoWnd>(Deps(c)));
            // The window gets a plain pointer. The site is held by unique_ptr, so its address
            // stays the same when the vector grows; the clock below relies on the same.
            windows.back()->SetSite(sites.back().get());
            clocks.push_back(std::make_unique<std::atomic<SlotTime>>(kNoSlotTime));
            windows.back()->SetClockRef(clocks.back().get());
        }
    }
    CVideoWnd& Window(int c = 0) { return *windows[static_cast<size_t>(c)]; }
    // Lets the queued updates and repaints run, then the image on screen.
    QImage Shown(int c = 0)
    {
        // Queued updates have to run first, since repaint() paints at once and the back buffer is
        // read straight after it.
        QCoreApplication::processEvents();
        Window(c).repaint();
        return Window(c).BackBuffer();
    }

    // Members are destroyed in reverse order: the windows go first, then the clocks, the sites and
    // this picture they point to, and last the codec and view in the base. Keep the windows
    // declared last.
    CDibImage noVideo{132};
    std::vector<std::unique_ptr<FakeSite>> sites;
    std::vector<std::unique_ptr<std::atomic<SlotTime>>> clocks;
    std::vector<std::unique_ptr<CVideoWnd>> windows;
};

TEST(VideoWnd, PlacementGivesTheDisplayTheBorderAndTheTimeText)
{
    WidgetRig rig;
    CVideoWnd& w = rig.Window();
    // The rectangle is 353 by 290, yet the widget comes out 354 by 290, the same size as for 352
    // by 288 in the next test. The size is therefore not simply the rectangle plus a border.
    w.PlaceWindow({10, 20, 10 + 353, 20 + 290});
    w.SetOverlayTexts({"09:00:00", "2024/01/05", "", "01"}, 0);
    w.show();
    const QImage image = rig.Shown();
    Save(image, "placement_352x288_time_text");
    EXPECT_EQ(w.geometry(), QRect(10, 20, 354, 290));
    EXPECT_EQ(image.size(), QSize(354, 290));
    // The time text: white from (7, 271) on, with its black shadow.
    EXPECT_TRUE(HasColour(image, QRect(7, 271, 60, 14), qRgb(255, 255, 255)));
    // Without this check, a display that is white all over would pass the one above.
    EXPECT_FALSE(HasColour(image, QRect(0, 250, 6, 20), qRgb(255, 255, 255)));
}

// A back buffer that cannot be allocated (a size beyond any screen) leaves
// no window: it is hidden, the operator is told, and the drawing threads
// find nothing to draw into. A sound size makes it again.
TEST(VideoWnd, BackBufferThatCannotBeAllocatedHidesTheWindow)
{
    // One rectangle is too wide and the other too high, so each dimension is tried by itself.
    const ViewRect absurd[] = {{0, 0, 100000, 288}, {0, 0, 352, 3000000}};
    for (const ViewRect& rect : absurd) {
        // A new rig for each rectangle starts with no message boxes, so exactly one box must come
        // from this placement.
        WidgetRig rig;
        CVideoWnd& w = rig.Window();
        w.show();
        w.PlaceWindow(rect);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.BackBuffer().isNull());
        ASSERT_EQ(rig.prompter.boxes.size(), 1u);
        EXPECT_EQ(rig.prompter.boxes[0].text, "Window Creation Fail");
        // Nothing is expected of the result; painting with a null back buffer just has to return
        // without crashing.
        w.Paint();
        w.PlaceWindow({0, 0, 352, 288});
        w.show();
        EXPECT_EQ(rig.Shown().size(), QSize(354, 290));
    }
}

TEST(VideoWnd, OverlayTablesOfBothVariants)
{
    for (const bool oem : {false, true}) {
        WidgetRig rig(1, oem);
        CVideoWnd& w = rig.Window();
        w.PlaceWindow({0, 0, 352, 288});
        w.SetTitleText("1.");
        w.SetOverlayTexts({"09:00:00", "2024/01/05", "DayLight", "07"}, 0);
        w.SetStreamInfo(2024, 1, 5, true);
        w.show();
        const QImage image = rig.Shown();
        Save(image, oem ? "overlay_oem_layout" : "overlay_standard_layout");
        // The OEM layout writes date, time and daylight marker at (8, 272)
        // and no counter; the other spreads them along the bottom row.
        const QRect daylightArea(92, 271, 40, 14);
        // The strip spans columns 92 to 131 of the bottom row. White must be found there in the
        // standard layout and must be missing in the OEM layout, so !oem serves both rounds.
        EXPECT_EQ(HasColour(image, daylightArea, qRgb(255, 255, 255)), !oem) << oem;
        // "<A>" in (255, 250, 0) at (8, 21).
        EXPECT_TRUE(HasColour(image, QRect(8, 21, 30, 14), qRgb(255, 250, 0)));
        EXPECT_TRUE(HasColour(image, QRect(7, 5, 20, 14), qRgb(255, 255, 255)));
    }
}

TEST(VideoWnd, ActiveAndInactiveBorders)
{
    WidgetRig rig;
    CVideoWnd& w = rig.Window();
    w.PlaceWindow({0, 0, 176, 144});
    w.show();
    QImage image = rig.Shown();
    // The display of 176 by 144 has a border of one pixel all round, so the image is 178 by 146
    // and (177, 145) is its last pixel.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(128, 0, 128) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(177, 145) & 0xFFFFFF, qRgb(128, 0, 128) & 0xFFFFFFu);
    Save(image, "border_inactive_purple");
    w.SetActiveFrame(true);
    image = rig.Shown();
    Save(image, "border_active_yellow");
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(177, 100) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFFu);
}

TEST(VideoWnd, NoVideoPictureFillsTheDisplay)
{
    WidgetRig rig;
    // Stops here if the picture did not load; argb[0] below would otherwise index an empty vector.
    ASSERT_TRUE(rig.noVideo.IsLoaded());
    CVideoWnd& w = rig.Window();
    w.PlaceWindow({0, 0, 352, 288});
    w.show();
    const QImage image = rig.Shown();
    Save(image, "no_video_picture");
    // The picture is stretched into (1, 1, 353, 289): its centre lands in
    // the centre of the display, and the border is left to the frame.
    const std::vector<uint32_t> argb = rig.noVideo.ToArgb();
    // Row 120, column 160 of a picture 320 pixels wide, which is index 38,560.
    const uint32_t centre = argb[static_cast<size_t>(120 * 320 + 160)] & 0xFFFFFF;
    EXPECT_EQ(image.pixel(1 + 176, 1 + 144) & 0xFFFFFF, centre);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, argb[0] & 0xFFFFFF);
}

TEST(VideoWnd, DecodedPictureAndForwardedPictureRepaintedWithItsTexts)
{
    WidgetRig rig(2);
    CVideoWnd& w = rig.Window(0);
    w.PlaceWindow({0, 0, 352, 288});
    w.show();
    FrameFeed feed(w);
    // Fed before decoding starts, so the codec's first read finds a frame. The feed is declared
    // after the rig and so is destroyed before the window it refers to.
    feed.Feed({200, kStart});
    ASSERT_TRUE(w.StartDecoding(0, qsf::kMpeg4Guid, std::vector<uint8_t>(200, 1), feed.Supply()));
    ASSERT_TRUE(rig.sites[0]->WaitForShown(1));
    QImage image = rig.Shown();
    Save(image, "decoded_picture");
    EXPECT_GT(qGray(image.pixel(176, 144)), 200); // luma 200 converts to a light grey

    CVideoWnd& other = rig.Window(1);
    other.PlaceWindow({0, 0, 352, 288});
    other.show();
    qarn::engine::ForwardedPicture picture;
    // Three planes in one block: 101,376 luma bytes and two chroma planes of 25,344 each, 152,064
    // in all. Chroma 128 is neutral, so luma 40 gives a dark grey.
    auto planes = std::make_shared<std::vector<uint8_t>>(352 * 288 * 3 / 2, 128);
    std::fill(planes->begin(), planes->begin() + 352 * 288, 40);
    picture.planes = planes;
    picture.width = 352;
    picture.height = 288;
    picture.texts.time = "08:15:00";
    other.ShowForwardedPicture(picture);
    other.update();
    image = rig.Shown(1);
    Save(image, "forwarded_picture_repainted");
    EXPECT_LT(qGray(image.pixel(176, 100)), 60);
    EXPECT_TRUE(HasColour(image, QRect(7, 271, 60, 14), qRgb(255, 255, 255)));
    // Ending the feed wakes a reader blocked in it. Waiting for the threads before that could
    // hang, because the reader waits without a timeout.
    w.StopThreads(false);
    feed.End();
    w.WaitThreads(false);
}

TEST(VideoWnd, PanoramaSourceHandsPicturesRoundRobin)
{
    WidgetRig rig(4);
    rig.playState.panorama = 1;
    rig.playState.panoramaChannel = 0;
    int cursor = 0;
    // Set before decoding starts, because the site reads it without a lock. The cursor runs 1, 2,
    // 3 and back to 1, leaving out source channel 0.
    rig.sites[0]->onHandOff = [&](const qarn::engine::ForwardedPicture& picture) {
        cursor = cursor % 3 + 1;
        rig.Window(cursor).ShowForwardedPicture(picture);
    };
    for (int c = 0; c < 4; ++c) {
        // A window is 178 by 146 with its border, so steps of 180 and 148 leave gaps of two
        // pixels. Channel 3 lands at (180, 148).
        rig.Window(c).PlaceWindow({(c % 2) * 180, (c / 2) * 148, (c % 2) * 180 + 176, (c / 2) * 148 + 144});
        rig.Window(c).show();
    }
    FrameFeed feed(rig.Window(0));
    // Lumas 60, 120 and 180, 40 ms apart; the rising greys show which window got which picture.
    for (uint8_t i = 0; i < 3; ++i)
        feed.Feed({static_cast<uint8_t>(60 + 60 * i), kStart + i * 40u});
    // Has to precede StartDecoding, since the fake copies its size into the format during
    // Initialize.
    rig.codec.width = 176;
    rig.codec.height = 144;
    ASSERT_TRUE(rig.Window(0).StartDecoding(0, qsf::kMpeg4Guid, std::vector<uint8_t>(200, 1), feed.Supply()));
    ASSERT_TRUE(rig.sites[0]->WaitForShown(1));
    // The site's count is cumulative, so the second and third pictures are awaited as 2 and 3.
    // Waiting after each step keeps two steps from running into one.
    for (int step = 2; step <= 3; ++step) {
        rig.Window(0).PauseOrStep();
        ASSERT_TRUE(rig.sites[0]->WaitForShown(static_cast<size_t>(step)));
    }
    rig.Window(0).StopThreads(false);
    feed.End();
    rig.Window(0).WaitThreads(false);
    QImage grid(360, 296, QImage::Format_RGB32);
    grid.fill(Qt::darkGray);
    std::vector<int> greys;
    for (int c = 0; c < 4; ++c) {
        const QImage image = rig.Shown(c);
        // The temporary painter ends with this statement, leaving the grid free for the next round
        // and for saving.
        QPainter(&grid).drawImage((c % 2) * 180, (c / 2) * 148, image);
        greys.push_back(qGray(image.pixel(88, 72)));
    }
    Save(grid, "panorama_round_robin");
    // The source converts nothing of its own; channels 1, 2, 3 got the
    // pictures in turn, each lighter than the one before.
    int width = 0, height = 0;
    EXPECT_TRUE(rig.Window(0).CurrentPicture(width, height).empty());
    EXPECT_LT(greys[1], greys[2]);
    EXPECT_LT(greys[2], greys[3]);
}

TEST(VideoWnd, PanToolCursorsAreTheProgramsHands)
{
    WidgetRig rig;
    rig.resources.panTool = 1;
    CVideoWnd& w = rig.Window();
    w.PlaceWindow({0, 0, 176, 144});
    const QPixmap open(QStringLiteral(":/display/bitmaps/800.png"));
    const QPixmap grab(QStringLiteral(":/display/bitmaps/801.png"));
    // A resource that is not found gives a null pixmap. This check and the next keep the cursor
    // comparisons from passing on two empty or equal pictures.
    ASSERT_EQ(open.size(), QSize(32, 32));
    ASSERT_NE(open.toImage(), grab.toImage());
    w.OnMouseMove(5, 5, false);
    EXPECT_EQ(w.cursor().pixmap().toImage(), open.toImage());
    w.OnMouseMove(9, 5, true);
    EXPECT_EQ(w.cursor().pixmap().toImage(), grab.toImage());
    QImage both(64, 32, QImage::Format_ARGB32);
    both.fill(Qt::gray);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, open);
    painter.drawPixmap(32, 0, grab);
    // Ends painting before the image is read for scaling.
    painter.end();
    Save(both.scaled(256, 128), "pan_cursors_800_801");
}

} // namespace
} // namespace qarn::display::test
