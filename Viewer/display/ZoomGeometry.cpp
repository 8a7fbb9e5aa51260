/*
 * Works out which part of a picture a window shows and how that part moves on zoom and pan.
 * ZoomStep turns a display point into a picture point, picks the new crop width and leaves height
 * and position to CenterCrop, so both zoom directions share one alignment and clamping. Nothing is
 * kept between calls; results go into the records or rectangles the caller passes in.
 */
#include "Viewer/display/ZoomGeometry.h"

#include <algorithm>

namespace {

int RoundUpToFour(int value)
{
    return (value + 3) / 4 * 4;
}

} // namespace

int MaxZoomLevel(int pictureWidth, int pictureHeight)
{
    // With steps of 12 pixels, 24 levels take a 320 wide picture down to 32, exactly
    // kMinimumCropWidth, and a 352 wide one to 64.
    if (pictureWidth == 320 || pictureWidth == 352)
        return 24;
    if (pictureHeight == 240 || pictureHeight == 288)
        return 36;
    return 48;
}

void ResetDisplayRect(DisplayParams& params, int pictureWidth, int pictureHeight)
{
    params.zoomLevel = 0;
    params.cropWidth = pictureWidth;
    params.cropHeight = pictureHeight;
    params.crop = {0, 0, pictureWidth, pictureHeight};
    params.windowZoomSteps = 0;
}

void CenterCrop(DisplayParams& params, int x, int y, int pictureWidth, int pictureHeight)
{
    const int cropWidth = params.cropWidth;
    int cropHeight = static_cast<int>(static_cast<float>(pictureHeight) / static_cast<float>(pictureWidth) *
                                      static_cast<float>(cropWidth));
    if (cropHeight % 2 != 0)
        ++cropHeight;
    params.cropHeight = cropHeight;

    int left = x - cropWidth / 2;
    // A crop that would pass the right edge is moved back against it: picture width 352, crop 340
    // and x 300 give 130, then 130 - (170 - 52) = 12.
    if (left + cropWidth > pictureWidth)
        left -= cropWidth / 2 - (pictureWidth - x);
    left = std::max(left, 0);
    left = RoundUpToFour(left);

    int top = y - cropHeight / 2;
    if (top + cropHeight > pictureHeight)
        top -= cropHeight / 2 - (pictureHeight - y);
    top = std::max(top, 0);
    if (top % 2 != 0)
        ++top;

    // Rounding left up to 4 can push the right edge out again, so it is cut here: in a 350 wide
    // picture a 340 crop at left 10 starts at 12 and ends at 350, while cropWidth stays 340.
    params.crop = {left, top, std::min(left + cropWidth, pictureWidth), std::min(top + cropHeight, pictureHeight)};
}

bool ZoomStep(DisplayParams& params, bool zoomIn, int x, int y, int displayWidth, int displayHeight,
              int pictureWidth, int pictureHeight)
{
    if (displayWidth <= 0 || displayHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    const PixelRect& c = params.crop;
    // Taken from the old crop before CenterCrop overwrites it, as c refers to params.crop itself.
    const int px = c.left + x * c.Width() / displayWidth;
    const int py = c.top + y * c.Height() / displayHeight;

    if (zoomIn) {
        if (params.zoomLevel >= params.maxZoomLevel)
            return false;
        const int narrower = std::max(RoundUpToFour(params.cropWidth - kZoomStepPixels), kMinimumCropWidth);
        // Also refuses a crop already at or below 32 pixels, which the lower limit would leave as
        // it is or even widen.
        if (narrower >= params.cropWidth)
            return false;
        ++params.zoomLevel;
        params.cropWidth = narrower;
        CenterCrop(params, px, py, pictureWidth, pictureHeight);
        return true;
    }
    if (params.zoomLevel > 0) {
        --params.zoomLevel;
        params.cropWidth = std::min(RoundUpToFour(params.cropWidth + kZoomStepPixels), pictureWidth);
        CenterCrop(params, px, py, pictureWidth, pictureHeight);
        return true;
    }
    params.crop = {0, 0, pictureWidth, pictureHeight};
    params.cropWidth = pictureWidth;
    params.cropHeight = pictureHeight;
    return true;
}

void MirrorCropForBottomUp(DisplayParams& params, int pictureHeight, int displayWidth, int displayHeight,
                           int pictureWidth)
{
    const bool smallerThanDisplay = params.crop.Width() < displayWidth || params.crop.Height() < displayHeight;
    if (!smallerThanDisplay || pictureWidth > displayWidth)
        return;
    // Both edges are computed before either is stored: rows 20 to 120 of 288 become 168 to 268. A
    // second call would undo the first.
    const int top = pictureHeight - params.crop.bottom;
    const int bottom = pictureHeight - params.crop.top;
    params.crop.top = top;
    params.crop.bottom = bottom;
}

bool PanZoomRect(PixelRect& rect, int fromX, int fromY, int toX, int toY, int sourceWidth, int sourceHeight)
{
    const PixelRect before = rect;
    auto shift = [](int& low, int& high, int by) {
        low += by;
        high += by;
    };
    // The strict test before the move keeps the edge inside: at source width 704 a right edge of
    // 688 moves to 703, one of 689 stays.
    if (toX < fromX && rect.right < sourceWidth - kPanStepPixels)
        shift(rect.left, rect.right, kPanStepPixels);
    else if (toX > fromX && rect.left > kPanStepPixels)
        shift(rect.left, rect.right, -kPanStepPixels);
    if (toY < fromY && rect.bottom < sourceHeight - kPanStepPixels)
        shift(rect.top, rect.bottom, kPanStepPixels);
    else if (toY > fromY && rect.top > kPanStepPixels)
        shift(rect.top, rect.bottom, -kPanStepPixels);
    return !(rect == before);
}

PixelRect CodecZoomRect(bool centred, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight)
{
    if (!centred)
        return {0, 0, sourceWidth, sourceHeight};
    const int dx = (sourceWidth - outputWidth) / 2;
    const int dy = (sourceHeight - outputHeight) / 2;
    return {dx, dy, dx + outputWidth, dy + outputHeight};
}

bool GrowWindowRect(const PixelRect& area, PixelRect& window, bool zoomIn)
{
    // Each step is a tenth of the room above 320 x 240, split over both sides: an area of 640 x
    // 480 gives sx 4 and sy 3, so the window changes by 32 x 24.
    const int sx = (area.Width() - 320) / 80;
    const int sy = (area.Height() - 240) / 80;
    if (zoomIn) {
        if (area.Width() < window.Width() || area.Height() < window.Height())
            return false;
        window = {window.left - 4 * sx, window.top - 4 * sy, window.right + 4 * sx, window.bottom + 4 * sy};
        return true;
    }
    const bool roomToShrink = (area.Width() - 320) % 80 + 324 < window.Width() &&
                              (area.Height() - 240) % 80 + 244 < window.Height();
    if (!roomToShrink)
        return false;
    window = {window.left + 4 * sx, window.top + 4 * sy, window.right - 4 * sx, window.bottom - 4 * sy};
    return true;
}
