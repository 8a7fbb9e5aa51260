/*
 * Computes the size and place of a printed picture and adjusts the date and time format strings.
 * PrintedSize works in order, each rule on the result so far: field height, then zoom or else
 * window growth, then the enlargement of small pictures.
 */
#include "Viewer/display/window/PrintLayout.h"

namespace qarn::display {

namespace {

int Doubled(int value, int small, int large)
{
    return value == small || value == large ? value * 2 : value;
}

bool SmallPicture(int width, int height)
{
    return (width == 320 || width == 352) && (height == 240 || height == 288);
}

} // namespace

PrintSize PrintedSize(const PrintSizeInput& in)
{
    PrintSize size{in.width, in.height};
    if (in.width >= 640 && (in.height == 240 || in.height == 288))
        size.height = in.height * 2;
    if (in.zoomLevel > 0) {
        size = {Doubled(size.width, 320, 352), Doubled(size.height, 240, 288)};
    } else if (in.windowZoomSteps >= 1 && in.windowZoomSteps <= 10) {
        // Growth counts in eighths: 1 step keeps 320 x 240, 3 steps give 400 x 300, and both 9 and
        // 10 give 640 x 480.
        const int n = in.windowZoomSteps == 10 ? 16 : in.windowZoomSteps + 7;
        if (size.height == 240)
            size.height = 30 * n;
        else if (size.height == 288)
            size.height = 36 * n;
        if (size.width == 320)
            size.width = 40 * n;
        else if (size.width == 352)
            size.width = 44 * n;
    }
    // Tests the size reached so far, so a 320 x 240 picture already doubled by zoom is not doubled
    // again.
    if (SmallPicture(size.width, size.height) && (in.nativeSize == 0 || (size.width == 352 && size.height == 288))
        && in.screenMode == 1)
        size = {Doubled(size.width, 320, 352), Doubled(size.height, 240, 288)};
    return size;
}

PixelRect PrintedPictureRect(const PrintSize& size)
{
    const int left = kPrintPageWidth / 2 - size.width / 2;
    // Three quarters of the height lie above 510: a height of 480 runs from 150 to 630.
    const int top = 510 - size.height * 3 / 4;
    return {left, top, left + size.width, top + size.height};
}

std::string PrintDatePicture(const std::string& longDate)
{
    return longDate.find("ddd") == std::string::npos ? longDate + "(ddd)" : longDate;
}

std::string PrintTimePicture(const std::string& time)
{
    std::string out;
    for (size_t i = 0; i < time.size();) {
        if (time[i] != 'h') {
            out += time[i++];
            continue;
        }
        while (i < time.size() && time[i] == 'h')
            ++i;
        out += "hh";
    }
    return out;
}

} // namespace qarn::display
