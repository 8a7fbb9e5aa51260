/*
 * Prints a channel's picture page from a real video window, to an image whose pixels can be
 * checked and to a PDF whose file size is checked. PrintRig sets up the window, its site and the
 * print resources. One test decodes a fed picture first and prints it, the other prints a window
 * that never got one. PreparePrint supplies the size and place that the pixel checks rely on.
 */
#include "tests/Viewer/display/window/WindowTestKit.h"

#include "Viewer/display/DibImage.h"
#include "Viewer/display/window/qt/PicturePrinter.h"
#include "Viewer/display/window/qt/VideoWnd.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

namespace qarn::display::test {
namespace {

QString OutputPath(const char* name)
{
    QDir().mkpath(QStringLiteral(QARN_SCREENSHOT_DIR));
    return QStringLiteral(QARN_SCREENSHOT_DIR "/%1").arg(QLatin1String(name));
}

// The site and the no-video picture are declared before the window, so the window, which is given
// pointers to both, is destroyed first.
struct PrintRig : WindowWorld {
    PrintRig()
    {
        playState.playMode = kPlayStepForward;
        playState.nativeSize = 0;
        resources.noVideo = &noVideo;
        resources.printTitle = "Channel picture";
        resources.printLabels = {"Date: ", "Time: ", "Channel: ", "Note: "};
        window = std::make_unique<CVideoWnd>(Deps(0));
        window->SetSite(&site);
        window->PlaceWindow({0, 0, 352, 288});
    }
    // A page rendered at one device pixel per logical unit.
    QImage PrintToImage()
    {
        QImage image(kPrintPageWidth, kPrintPageHeight, QImage::Format_RGB32);
        EXPECT_EQ(PrintPicture(image, *window, resources, {2024, 1, 5, 5, 9, 30, 0, 0, false}, 1, "front door"), 1);
        return image;
    }

    FakeSite site;
    CDibImage noVideo{132};
    std::unique_ptr<CVideoWnd> window;
};

TEST(PicturePrinter, SmallPictureInOneChannelPrintsDoubledAtItsPlace)
{
    PrintRig rig;
    std::atomic<SlotTime> playClock{kNoSlotTime};
    rig.window->SetClockRef(&playClock);
    FrameFeed feed(*rig.window);
    feed.Feed({180, 1000});
    ASSERT_TRUE(rig.window->StartDecoding(0, qsf::kMpeg4Guid, std::vector<uint8_t>(200, 1), feed.Supply()));
    // Printing has to wait until the picture was shown; before that the window has none to put on
    // the page.
    ASSERT_TRUE(rig.site.WaitForShown(1));
    const PrintablePicture picture = rig.window->PreparePrint();
    EXPECT_EQ(picture.size, (PrintSize{704, 576}));
    // 352 x 288 doubles to 704 x 576, and from 23,78 that ends at 727,654. Right and bottom are
    // exclusive, so 726,653 below is the last pixel of the picture.
    EXPECT_EQ(picture.place, (PixelRect{23, 78, 727, 654}));

    const QImage page = rig.PrintToImage();
    EXPECT_TRUE(page.save(OutputPath("print_page_352x288.png")));
    EXPECT_GT(qGray(page.pixel(24, 79)), 150);
    EXPECT_GT(qGray(page.pixel(726, 653)), 150);
    EXPECT_LT(qGray(page.pixel(24, 79)), 250); // the light grey picture, not the white page
    // Two pixels left of the picture and two below it the page must still be white.
    EXPECT_EQ(page.pixel(21, 300) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.pixel(375, 656) & 0xFFFFFF, 0xFFFFFFu);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(OutputPath("print_page_352x288.pdf"));
    EXPECT_EQ(PrintPicture(printer, *rig.window, rig.resources, {2024, 1, 5, 5, 9, 30, 0, 0, false}, 1, "front door"), 1);
    // The feed is destroyed before the rig, so the threads that draw on its supply have to be
    // finished here: ask them to stop, end the feed, then wait.
    rig.window->StopThreads(false);
    feed.End();
    rig.window->WaitThreads(false);
    EXPECT_GT(QFileInfo(OutputPath("print_page_352x288.pdf")).size(), 1000);
}

TEST(PicturePrinter, ChannelWithoutPicturePrintsThePageWithTheNoVideoPicture)
{
    PrintRig rig;
    ASSERT_TRUE(rig.noVideo.IsLoaded());
    const QImage page = rig.PrintToImage();
    EXPECT_TRUE(page.save(OutputPath("print_page_no_video.png")));
    // The no-video picture (320 x 240, doubled) fills its place.
    const PrintablePicture picture = rig.window->PreparePrint();
    EXPECT_TRUE(picture.bgr.empty());
    const std::vector<uint32_t> argb = rig.noVideo.ToArgb();
    // Doubling spreads the first source pixel over a 2 x 2 block, so one pixel in from the corner
    // still shows argb[0].
    EXPECT_EQ(page.pixel(picture.place.left + 1, picture.place.top + 1) & 0xFFFFFF, argb[0] & 0xFFFFFF);
    // Were that pixel white, the check above would pass on an empty page as well.
    EXPECT_NE(argb[0] & 0xFFFFFF, 0xFFFFFFu);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(OutputPath("print_page_no_video.pdf"));
    EXPECT_EQ(PrintPicture(printer, *rig.window, rig.resources, {2024, 1, 5, 5, 9, 30, 0, 0, false}, 2, ""), 1);
    EXPECT_GT(QFileInfo(OutputPath("print_page_no_video.pdf")).size(), 1000);
}

} // namespace
} // namespace qarn::display::test
