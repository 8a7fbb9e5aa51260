/*
 * Keeps a crop window over a picture and scales that crop back up to full size. A step needs a
 * record filled by ResetDigitalZoom, because it reads the current edges and width. DigitalZoomStep
 * turns the cursor position into a picture point, changes level and width, and leaves height and
 * edges to ComputeZoomWindow. RenderZoomed reads only the edges, so zoom.width may differ from the
 * span really shown.
 */
#include "Viewer/display/DigitalZoom.h"

#include "Viewer/display/ScaleBilinear.h"
#include "Viewer/display/ZoomGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qarn::display {

namespace {

int RoundUpToFour(int value)
{
    return (value + 3) / 4 * 4;
}

// The width one step in leads to: 12 less, from a multiple of 4.
int NarrowerWidth(int width)
{
    if (width % 4 == 0)
        return width - kZoomStepPixels;
    // 350 gives 348 - 8 = 340, the same as 352 gives, so widths are multiples of 4 after one step.
    return width / 4 * 4 - 8;
}

} // namespace

int DigitalZoomMaxLevel(ZoomLimitRule rule, int pictureWidth, int pictureHeight)
{
    // A 352 x 288 picture gets 24 under NewPictureSize but 36 under DecoderInitialised.
    const bool narrow = pictureWidth == 320 || (rule == ZoomLimitRule::NewPictureSize && pictureWidth == 352);
    if (narrow)
        return 24;
    const bool low = pictureHeight == 240 || (rule == ZoomLimitRule::DecoderInitialised && pictureHeight == 288);
    return low ? 36 : 48;
}

void ResetDigitalZoom(DigitalZoom& zoom, int pictureWidth, int pictureHeight, int maxLevel)
{
    zoom = DigitalZoom{};
    zoom.maxLevel = maxLevel;
    zoom.width = pictureWidth;
    zoom.height = pictureHeight;
    zoom.right = pictureWidth;
    zoom.bottom = pictureHeight;
}

void ComputeZoomWindow(DigitalZoom& zoom, int cx, int cy, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    zoom.lastX = cx;
    zoom.lastY = cy;
    const int width = zoom.width;
    int height = static_cast<int>(static_cast<double>(pictureHeight) / pictureWidth * width);
    if (height % 2 != 0)
        ++height;
    zoom.height = height;

    int left = cx - width / 2;
    // With a 352 wide picture, width 340 and cx 300, left starts at 130 and is pulled back to 12.
    if (left + width > pictureWidth)
        left = pictureWidth - 2 * (width / 2);
    left = RoundUpToFour(std::max(left, 0));

    int top = cy - height / 2;
    if (cy + (height - height / 2) > pictureHeight)
        top = pictureHeight - 2 * (height / 2);
    top = std::max(top, 0);
    if (top % 2 != 0)
        ++top;

    zoom.left = left;
    zoom.top = top;
    // Rounding left up can push the sum past the picture: 350 wide with width 340 gives left 12
    // and 352, capped to 350.
    zoom.right = std::min(left + width, pictureWidth);
    zoom.bottom = std::min(top + height, pictureHeight);
}

bool DigitalZoomStep(DigitalZoom& zoom, bool zoomIn, int x, int y, int viewWidth, int viewHeight, int pictureWidth,
                     int pictureHeight)
{
    if (viewWidth <= 0 || viewHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    // Reads the old edges, so it must run before ComputeZoomWindow overwrites them.
    const int cx = x * (zoom.right - zoom.left) / viewWidth + zoom.left;
    const int cy = y * (zoom.bottom - zoom.top) / viewHeight + zoom.top;
    if (zoomIn) {
        if (zoom.level >= zoom.maxLevel)
            return false;
        // Width 40 would drop to 28 and is held at 32; from 32 the step is refused with the level
        // unchanged.
        const int narrower = std::max(NarrowerWidth(zoom.width), kMinimumCropWidth);
        if (narrower >= zoom.width)
            return false;
        ++zoom.level;
        zoom.width = narrower;
    } else {
        if (zoom.level <= 0)
            return false;
        --zoom.level;
        zoom.width = RoundUpToFour(zoom.width + kZoomStepPixels);
    }
    ComputeZoomWindow(zoom, cx, cy, pictureWidth, pictureHeight);
    return true;
}

void RenderZoomed(const DigitalZoom& zoom, int pictureWidth, int pictureHeight, const std::uint8_t* processed,
                  std::uint8_t* display, std::uint8_t* temp)
{
    const int windowWidth = zoom.right - zoom.left;
    const int windowHeight = zoom.bottom - zoom.top;
    if (ScaleBilinear(zoom.left, zoom.top, windowWidth, windowHeight, pictureWidth, pictureHeight, pictureWidth,
                      processed, display, temp))
        return;
    std::memcpy(display, processed, static_cast<std::size_t>(pictureWidth) * pictureHeight * 3);
}

} // namespace qarn::display
