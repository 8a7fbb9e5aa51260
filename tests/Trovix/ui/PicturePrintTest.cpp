// The printed page: where the picture goes by its size, the header picture
// chosen, one page in a PDF, and a zoomed window printing its whole picture.

#include "Trovix/ui/PicturePrint.h"
#include "Trovix/skin/TrovixBitmaps.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

using namespace qarn::trovix;

// A picture of a single colour, stored as blue, green, red bytes with no padding between rows. Any
// position on a page can then be checked by colour alone.
HeldPicture Flat(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    HeldPicture picture { {}, width, height };
    picture.bgr.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < picture.bgr.size(); i += 3) {
        picture.bgr[i] = b;
        picture.bgr[i + 1] = g;
        picture.bgr[i + 2] = r;
    }
    return picture;
}

// The page painted on an image of the logical page's own size.
QImage Page(const HeldPicture& picture, const std::filesystem::path& headerFolder = {})
{
    // One image pixel is one page unit here, so the places in these tests can be used directly as
    // pixel positions.
    QImage page(750, 1000, QImage::Format_RGB32);
    EXPECT_TRUE(PrintSearchPicture(page, picture, { 2024, 1, 5, 9, 30, 0, 0 }, 3, "", headerFolder));
    return page;
}

// Matches a Flat picture made with 0, 0, 255. As the bytes are stored blue first, swapped channels
// would print blue and fail here.
bool IsRed(const QImage& page, int x, int y) { return page.pixel(x, y) == qRgb(255, 0, 0); }

TEST(TrovixPrint, PicturePlaceBySize)
{
    struct Case {
        int width, height;
        QRect place;
    };
    // Across, the picture is centred on the 750 wide page: (750 - 640) / 2 = 55, (750 - 720) / 2 =
    // 15 and (750 - 352) / 2 = 199.
    const Case cases[] = {
        { 640, 240, QRect(55, 150, 640, 480) }, // a field picture doubled
        { 720, 576, QRect(15, 78, 720, 576) },
        { 352, 288, QRect(199, 294, 352, 288) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintedPicturePlace(c.width, c.height), c.place) << c.width;
        const QImage page = Page(Flat(c.width, c.height, 0, 0, 255));
        const QRect& r = c.place;
        // Looks just inside two opposite corners and then just outside the left and bottom edges,
        // so a picture that is shifted, too small or too large is noticed. QRect's right and
        // bottom are the last pixels inside, not one past them.
        EXPECT_TRUE(IsRed(page, r.left() + 1, r.top() + 1)) << c.width;
        EXPECT_TRUE(IsRed(page, r.right() - 1, r.bottom() - 1)) << c.width;
        EXPECT_FALSE(IsRed(page, r.left() - 2, r.top() + 5)) << c.width;
        EXPECT_FALSE(IsRed(page, r.right() - 5, r.bottom() + 2)) << c.width;
    }
}

TEST(TrovixPrint, HeaderFilesBeforeTheBuiltInHeader)
{
    // The folder starts empty, so the first page falls back to the built-in header. Files are then
    // added one at a time, each expected to win over what was used before: logo/Header.bmp over
    // the built-in one, AgentHeader.bmp over both.
    const std::filesystem::path folder = qarn::test::MakeTempFolder("print-header");
    const QImage builtIn = Page(Flat(352, 288, 0, 0, 255), folder);
    const QImage header = TrovixBitmap(9990);
    ASSERT_EQ(header.size(), QSize(640, 104));
    // The header is drawn with its corner at 55,10, so page pixel 60,20 is header pixel 5,10.
    EXPECT_EQ(builtIn.pixel(60, 20), header.pixel(5, 10));
    EXPECT_EQ(TrovixBitmap(9970).size(), QSize(640, 27));
    // One bit for each pixel, a pure two-colour picture.
    EXPECT_EQ(TrovixBitmap(9970).depth(), 1);
    EXPECT_EQ(TrovixBitmap(9980).size(), QSize(640, 60));

    std::filesystem::create_directories(folder / "logo");
    QImage green(640, 104, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString((folder / "logo" / "Header.bmp").string()), "BMP"));
    EXPECT_EQ(Page(Flat(352, 288, 0, 0, 255), folder).pixel(60, 20), qRgb(0, 255, 0));
    QImage blue = green;
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString((folder / "AgentHeader.bmp").string()), "BMP"));
    EXPECT_EQ(Page(Flat(352, 288, 0, 0, 255), folder).pixel(60, 20), qRgb(0, 0, 255));
    // A file that is no bitmap is passed over.
    QFile broken(QString::fromStdString((folder / "AgentHeader.bmp").string()));
    // Overwrites the blue header in place, so the file still exists but can no longer be read as a
    // picture. The next page must then show the green one, not the built-in header.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a bitmap");
    broken.close();
    EXPECT_EQ(Page(Flat(352, 288, 0, 0, 255), folder).pixel(60, 20), qRgb(0, 255, 0));
}

TEST(TrovixPrint, OnePagePdfOfAZoomedWindowsWholePicture)
{
    CVideoWnd window;
    // Three planes, with the two colour planes at half the width and half the height, hence a
    // quarter of the samples. The value 128 is neutral in both, so the frame is plain grey.
    std::vector<uint8_t> y(704 * 576, 80), u(704 * 576 / 4, 128), v(704 * 576 / 4, 128);
    window.SetPictureSize(704, 576, 352, 288);
    window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), 704, 576 });
    window.show();
    // A wheel delta of -120 is one notch and zooms in by one level, so five of them reach level 5.
    for (int i = 0; i < 5; ++i)
        window.OnWheel(window.mapToGlobal(QPoint(100, 100)), -120);
    ASSERT_EQ(window.Zoom().Level(), 5);
    const area::ZoomRect zoomed = window.Zoom().Rect();

    const std::filesystem::path pdf = qarn::test::MakeTempFolder("print-pdf") / "page.pdf";
    HeldPicture printed;
    // Takes the place of the program's printer: it keeps the picture the window handed over and
    // also prints it to a real PDF, so both can be examined. It captures locals by reference and
    // is called during window.Print, while they still exist.
    window.SetPrinter([&](const HeldPicture& picture, const RecordingStamp& stamp, int camera, const std::string& position) {
        printed = picture;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return PrintSearchPicture(printer, picture, stamp, camera, position, {});
    });
    ASSERT_TRUE(window.Print({ 2024, 1, 5, 9, 0, 0, 0 }, 1, ""));
    // The full frame, although the window shows a smaller region at level 5.
    EXPECT_EQ(printed.width, 704);
    EXPECT_EQ(printed.height, 576);
    // Level and region must be as they were before printing, so the operator's view does not jump.
    EXPECT_EQ(window.Zoom().Level(), 5);
    EXPECT_EQ(window.Zoom().Rect(), zoomed);

    QFile file(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after Page is part of the search, so that the /Type /Pages node of the page
    // tree is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
        << "one page";
}

TEST(TrovixPrint, NothingBeforeTheFirstPicture)
{
    QImage page(750, 1000, QImage::Format_RGB32);
    // An empty picture is refused with false by the painting function itself.
    EXPECT_FALSE(PrintSearchPicture(page, HeldPicture {}, {}, 1, "", {}));
    CVideoWnd window;
    bool asked = false;
    // Notes the call and reports success, so a false from Print can come only from the window, not
    // from the printer.
    window.SetPrinter([&](const HeldPicture&, const RecordingStamp&, int, const std::string&) { return asked = true; });
    EXPECT_FALSE(window.Print({}, 1, ""));
    EXPECT_FALSE(asked);
}

TEST(TrovixBitmaps, EveryButtonStateIsDrawnOnTheCutColour)
{
    // The seven picture buttons, Browse and the keyboard: a face cut by white, a mark that is not white.
    const unsigned ids[] = { 4005, 4009, 4010, 4011, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020, 4021, 4022, 4023,
        4024, 4025, 4026, 4027, 4028, 4045, 4046, 4047, 4048, 4049, 4050, 4051, 4052, 4054, 4055, 4056, 4061, 4063 };
    for (unsigned id : ids) {
        const QImage picture = TrovixBitmap(id);
        ASSERT_EQ(picture.size(), QSize(34, 26)) << id;
        // White is the colour that is cut out, so opposite corners must have it for the button's
        // shape to appear.
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << id;
        EXPECT_EQ(picture.pixel(33, 25), qRgb(255, 255, 255)) << id;
        int white = 0;
        // Looks at the inside without a margin of 4 pixels on each side, 26 by 18 pixels. A white
        // pixel there would be cut too and leave a hole in the button.
        for (int y = 4; y < 22; ++y)
            for (int x = 4; x < 30; ++x)
                white += picture.pixel(x, y) == qRgb(255, 255, 255);
        EXPECT_EQ(white, 0) << id;
    }
    // A number without a bitmap gives a null image.
    EXPECT_TRUE(TrovixBitmap(4012).isNull());
    EXPECT_FALSE(TrovixIcon().isNull());
}

} // namespace
