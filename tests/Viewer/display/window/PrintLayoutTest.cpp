#include "Viewer/display/window/PrintLayout.h"

#include <gtest/gtest.h>

namespace qarn::display {
namespace {

TEST(PrintLayout, PrintedSizes)
{
    struct Case {
        PrintSizeInput in;
        PrintSize out;
    };
    const Case cases[] = {
        {{352, 288, 0, 0, 0, 1}, {704, 576}},  // small picture, one channel, native size off
        {{352, 288, 0, 0, 1, 1}, {704, 576}},  // 352 x 288 doubles with native size on as well
        {{320, 240, 0, 0, 1, 1}, {320, 240}},  // native size kept
        {{352, 288, 0, 0, 0, 4}, {352, 288}},  // four channels: no doubling
        {{704, 288, 0, 0, 1, 4}, {704, 576}},  // one field of a full picture
        {{320, 240, 2, 0, 1, 4}, {640, 480}},  // zoomed
        {{352, 240, 0, 3, 1, 4}, {440, 300}},  // grown three steps: n = 10
        {{352, 288, 0, 10, 1, 4}, {704, 576}}, // grown ten steps: n = 16
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedSize(c.in), c.out) << c.in.width << "x" << c.in.height << " mode " << c.in.screenMode;
}

TEST(PrintLayout, PicturePlaceOnThePage)
{
    EXPECT_EQ(PrintedPictureRect({704, 576}), (PixelRect{23, 78, 727, 654}));
}

TEST(PrintLayout, DateAndTimePictures)
{
    struct Case {
        const char* given;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {"dddd, d MMMM yyyy", "dddd, d MMMM yyyy", "dddd, d MMMM yyyy"},
        {"d MMMM yyyy", "d MMMM yyyy(ddd)", "d MMMM yyyy"},
        {"h:mm:ss AP", "h:mm:ss AP(ddd)", "hh:mm:ss AP"},
        {"hhh.mm", "hhh.mm(ddd)", "hh.mm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintDatePicture(c.given), c.date);
        EXPECT_EQ(PrintTimePicture(c.given), c.time);
    }
}

} // namespace
} // namespace qarn::display
