/*
 * Draws the print page into an image and looks for the picture on it, then checks the text lines
 * printed with it. The picture is plain red, so its place can be found by scanning the page for
 * that colour. The text tests cover the date, the time and the rules for choosing the camera
 * title.
 */
#include "Clarifex/ui/PrintPage.h"
#include "Clarifex/ui/core/DialogRules.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace qarn::clarifex;

namespace {

// The bounds of the pure red pixels on a page drawn at 750 x 1000.
QRect RedArea(int width, int height)
{
    // Pixels are stored as blue, green, red, so setting every third byte from index 2 gives pure
    // red.
    std::vector<std::uint8_t> red(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < red.size(); i += 3)
        red[i + 2] = 255;
    QImage page(750, 1000, QImage::Format_RGB32);
    const PictureTime time{2024, 1, 5, 9, 30, 0, 40};
    EXPECT_TRUE(DrawPrintPage(page, {width, height, red}, PrintTexts{}, PrintPictures{}, time, 1, "Camera", 1));
    // Starts as a null rectangle, which a union ignores, so the first red pixel sets it and later
    // ones widen it. With no red on the page it stays null and the comparison fails.
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 0, 0))
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(ClarifexPrintPage, PicturePlaces)
{
    struct Case {
        int width;
        int height;
        QRect expected;
    };
    // The 240-row field must fill 480 rows on the page, while the other pictures keep their size.
    const Case cases[] = {
        {720, 240, QRect(15, 150, 720, 480)},
        {720, 576, QRect(15, 78, 720, 576)},
        {704, 576, QRect(23, 78, 704, 576)},
        {352, 288, QRect(199, 294, 352, 288)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedArea(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(ClarifexPrintPage, Lines)
{
    PrintTexts texts;
    texts.dateLabel = "Date : ";
    texts.timeLabel = "Time : ";
    texts.cameraLabel = "Camera : ";
    texts.cameraTitleLabel = "Title : ";
    texts.noPictureTitle = "No picture";
    const PictureTime time{2024, 1, 5, 9, 3, 7, 40};
    const QStringList lines = PrintLines(texts, time, 3, "", true, 1);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Date : ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("2024")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Time : 09:03:07")) << lines[1].toStdString();
    // The milliseconds are padded to three digits, so 40 prints as .040.
    EXPECT_TRUE(lines[1].endsWith(".040")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Camera : 3");
    // With the flag before the last argument set, a missing camera title leaves the line empty
    // after its label. With it clear, the "No picture" text fills in, and a real title such as
    // Lobby is printed as it is.
    EXPECT_EQ(lines[3], "Title : ");
    EXPECT_EQ(PrintLines(texts, time, 3, "", false, 1)[3], "Title : No picture");
    EXPECT_EQ(PrintLines(texts, time, 3, "Lobby", false, 1)[3], "Title : Lobby");
    // The Japanese time line does not end with the milliseconds.
    EXPECT_FALSE(PrintLines(texts, time, 3, "", true, kJapaneseIndex)[1].endsWith(".040"));
}
