/*
 * Checks the pictures and cursors that DisplayPictures loads and publishes through a
 * DisplayResources record, and the cursors a video window takes from that record. Bitmap files are
 * written to a logo folder on the host, loaded through the emulated drive path, and deleted again.
 * The record is declared outside the scope of the loader, so it can be examined both while the
 * pictures live and after they are gone.
 */
#include "tests/Viewer/display/window/WindowTestKit.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/state/qt/DisplayPictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace qarn::display::test {
namespace {

namespace fs = std::filesystem;

class DisplayPicturesTest : public ::testing::Test {
protected:
    // The host side of the Logo folder below the program folder that files is given as
    // C:\QarnTech\Bin; the two paths must stay in step, or the loader finds nothing.
    fs::path logoFolder = platform::QarnHome() / "C" / "QarnTech" / "Bin" / "Logo";
    DisplayPictureFiles files{platform::Volumes::Instance(), "C:\\QarnTech\\Bin"};

    void SaveBmp(const char* name, int width, int height, QColor colour)
    {
        fs::create_directories(logoFolder);
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(colour);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(image.save(QString::fromStdString((logoFolder / name).string()), "BMP"));
    }
    void TearDown() override { fs::remove_all(logoFolder); }
};

// The record points at the loaded pictures and cursors while they live: the
// no-video picture is the program folder's logo when it fits the display,
// else bitmap 132; header and footer only from their files; the logo is
// bitmap 355.
TEST_F(DisplayPicturesTest, RecordPointsAtThePicturesWhileTheyLive)
{
    struct Case {
        const char* name;
        int logoWidth; // 0: no logo file
        bool withPrintFiles;
        bool filesFound;
        bool noVideoFromFile;
    };
    const Case cases[] = {
        {"no files", 0, false, false, false},
        {"fit logo and print files", 320, true, true, true},
        {"logo of another size", 100, true, false, false},
    };
    for (const Case& c : cases) {
        if (c.logoWidth)
            SaveBmp("ChLogo.bmp", c.logoWidth, 240, QColor(10, 200, 30));
        if (c.withPrintFiles) {
            SaveBmp("Header.bmp", 600, 40, Qt::white);
            SaveBmp("Footer.bmp", 600, 40, Qt::white);
        }
        DisplayResources resources;
        {
            DisplayPictures pictures(resources, files);
            EXPECT_EQ(pictures.FilesFound(), c.filesFound) << c.name;
            ASSERT_TRUE(resources.noVideo) << c.name;
            EXPECT_EQ(resources.noVideo->Width(), 320) << c.name;
            EXPECT_EQ(resources.noVideo->BitsPerPixel(), 24) << c.name;
            // Row 120, column 160 is the middle of the 320 x 240 picture; the mask drops alpha, so
            // that just the colour is compared with the logo's fill.
            const uint32_t centre = resources.noVideo->ToArgb()[120 * 320 + 160] & 0xFFFFFF;
            EXPECT_EQ(centre == (qRgb(10, 200, 30) & 0xFFFFFFu), c.noVideoFromFile) << c.name;
            EXPECT_EQ(resources.printHeader != nullptr, c.withPrintFiles) << c.name;
            EXPECT_EQ(resources.printFooter != nullptr, c.withPrintFiles) << c.name;
            ASSERT_TRUE(resources.printLogo) << c.name;
            EXPECT_EQ(resources.printLogo->Width(), 640) << c.name;
            ASSERT_TRUE(resources.cursors) << c.name;
            EXPECT_EQ(resources.cursors->panOpen.shape(), Qt::BitmapCursor) << c.name;
        }
        EXPECT_FALSE(resources.noVideo || resources.printHeader || resources.printFooter || resources.printLogo
            || resources.cursors) << c.name;
        // Without this the next case would find the files of the one before.
        fs::remove_all(logoFolder);
    }
}

// A window shows the resources' cursors; without any, the standard set.
TEST_F(DisplayPicturesTest, WindowsShowTheResourcesCursors)
{
    WindowWorld world;
    world.resources.zoomTool = 1;
    {
        CVideoWnd standard(world.Deps(0));
        standard.OnMouseMove(5, 5, false);
        EXPECT_EQ(standard.cursor().shape(), Qt::CrossCursor);
    }
    DisplayPictures pictures(world.resources, files);
    // A wait cursor is neither the standard cross nor a bitmap cursor, so seeing it proves that
    // the window took it from the record.
    pictures.Cursors().zoomTool = QCursor(Qt::WaitCursor);
    CVideoWnd window(world.Deps(0));
    window.OnMouseMove(5, 5, false);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    world.resources.zoomTool = 0;
    world.resources.panTool = 1;
    // The tool flags are changed without telling the window; the next mouse move picks the new
    // cursor.
    window.OnMouseMove(5, 5, false);
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
}

} // namespace
} // namespace qarn::display::test
