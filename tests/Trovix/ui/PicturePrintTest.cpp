// The printed page: where the picture goes by its size, the header picture
// chosen, one page in a PDF, and a zoomed window printing its whole picture.

#include "Trovix/ui/PicturePrint.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

using namespace qarn::trovix;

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
    QImage page(750, 1000, QImage::Format_RGB32);
    EXPECT_TRUE(PrintSearchPicture(page, picture, { 2024, 1, 5, 9, 30, 0, 0 }, 3, "", headerFolder));
    return page;
}

bool IsRed(const QImage& page, int x, int y) { return page.pixel(x, y) == qRgb(255, 0, 0); }

TEST(TrovixPrint, PicturePlaceBySize)
{
    struct Case {
        int width, height;
        QRect place;
    };
    const Case cases[] = {
        { 640, 240, QRect(55, 150, 640, 480) }, // a field picture doubled
        { 720, 576, QRect(15, 78, 720, 576) },
        { 352, 288, QRect(199, 294, 352, 288) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintedPicturePlace(c.width, c.height), c.place) << c.width;
        const QImage page = Page(Flat(c.width, c.height, 0, 0, 255));
        const QRect& r = c.place;
        EXPECT_TRUE(IsRed(page, r.left() + 1, r.top() + 1)) << c.width;
        EXPECT_TRUE(IsRed(page, r.right() - 1, r.bottom() - 1)) << c.width;
        EXPECT_FALSE(IsRed(page, r.left() - 2, r.top() + 5)) << c.width;
        EXPECT_FALSE(IsRed(page, r.right() - 5, r.bottom() + 2)) << c.width;
    }
}

TEST(TrovixPrint, HeaderFilesBeforeTheBuiltInHeader)
{
    const std::filesystem::path folder = qarn::test::MakeTempFolder("print-header");
    const QImage builtIn = Page(Flat(352, 288, 0, 0, 255), folder);
    EXPECT_EQ(builtIn.pixel(60, 20), qRgb(24, 40, 72));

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
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a bitmap");
    broken.close();
    EXPECT_EQ(Page(Flat(352, 288, 0, 0, 255), folder).pixel(60, 20), qRgb(0, 255, 0));
}

TEST(TrovixPrint, OnePagePdfOfAZoomedWindowsWholePicture)
{
    CVideoWnd window;
    std::vector<uint8_t> y(704 * 576, 80), u(704 * 576 / 4, 128), v(704 * 576 / 4, 128);
    window.SetPictureSize(704, 576, 352, 288);
    window.SetFrame(PicturePlanes { y.data(), u.data(), v.data(), 704, 576 });
    window.show();
    for (int i = 0; i < 5; ++i)
        window.OnWheel(window.mapToGlobal(QPoint(100, 100)), -120);
    ASSERT_EQ(window.Zoom().Level(), 5);
    const area::ZoomRect zoomed = window.Zoom().Rect();

    const std::filesystem::path pdf = qarn::test::MakeTempFolder("print-pdf") / "page.pdf";
    HeldPicture printed;
    window.SetPrinter([&](const HeldPicture& picture, const RecordingStamp& stamp, int camera, const std::string& position) {
        printed = picture;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return PrintSearchPicture(printer, picture, stamp, camera, position, {});
    });
    ASSERT_TRUE(window.Print({ 2024, 1, 5, 9, 0, 0, 0 }, 1, ""));
    EXPECT_EQ(printed.width, 704);
    EXPECT_EQ(printed.height, 576);
    EXPECT_EQ(window.Zoom().Level(), 5);
    EXPECT_EQ(window.Zoom().Rect(), zoomed);

    QFile file(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
        << "one page";
}

TEST(TrovixPrint, NothingBeforeTheFirstPicture)
{
    QImage page(750, 1000, QImage::Format_RGB32);
    EXPECT_FALSE(PrintSearchPicture(page, HeldPicture {}, {}, 1, "", {}));
    CVideoWnd window;
    bool asked = false;
    window.SetPrinter([&](const HeldPicture&, const RecordingStamp&, int, const std::string&) { return asked = true; });
    EXPECT_FALSE(window.Print({}, 1, ""));
    EXPECT_FALSE(asked);
}

} // namespace
