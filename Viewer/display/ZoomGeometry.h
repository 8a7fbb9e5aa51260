#pragma once

// Zoom, pan and display rectangle arithmetic of a video window. Everything
// here is plain integer work on records the window keeps; the window itself
// decides when to call it and redraws afterwards.

#include "Viewer/state/PixelRect.h"

// One set of display parameters; a window keeps three (active, forwarded,
// pending).
struct DisplayParams {
    int zoomLevel = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    PixelRect crop;
    int maxZoomLevel = 0;
    int windowZoomSteps = 0;

    bool operator==(const DisplayParams&) const = default;
};

// The narrowest crop a zoom-in may reach: below it the picture would vanish.
inline constexpr int kMinimumCropWidth = 32;
// How far each zoom step narrows or widens the crop.
inline constexpr int kZoomStepPixels = 12;
// How far one pan step moves the codec zoom rectangle, in source pixels.
inline constexpr int kPanStepPixels = 15;

// 24 for pictures 320 or 352 wide, else 36 for 240 or 288 lines, else 48.
int MaxZoomLevel(int pictureWidth, int pictureHeight);

// Whole picture, level 0, no window steps; the maximum level is kept.
void ResetDisplayRect(DisplayParams& params, int pictureWidth, int pictureHeight);

// Places a crop of params.cropWidth around the picture point (x, y): height
// from the picture's aspect (even), left on a multiple of 4, top even, never
// outside the picture.
void CenterCrop(DisplayParams& params, int x, int y, int pictureWidth, int pictureHeight);

// One zoom step around the display point (x, y) of a display of
// displayWidth x displayHeight. Zooming in stops at the maximum level and at
// the minimum crop width; zooming out at level 0 shows the whole picture.
// Returns whether the parameters changed.
bool ZoomStep(DisplayParams& params, bool zoomIn, int x, int y, int displayWidth, int displayHeight,
              int pictureWidth, int pictureHeight);

// The crop of a bottom-up picture: when the crop is narrower or lower than
// the display and the picture not wider than the display, its rows are
// counted from the bottom, so top and bottom are mirrored.
void MirrorCropForBottomUp(DisplayParams& params, int pictureHeight, int displayWidth, int displayHeight,
                           int pictureWidth);

// Moves the codec zoom rectangle one pan step against a drag from
// (fromX, fromY) to (toX, toY), never past the source. Returns whether it moved.
bool PanZoomRect(PixelRect& rect, int fromX, int fromY, int toX, int toY, int sourceWidth, int sourceHeight);

// The codec zoom rectangle: a centred window of the output size, or the whole
// source.
PixelRect CodecZoomRect(bool centred, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);


// Growing or shrinking a small one-channel window inside the video area: the
// window's new screen rectangle, or false when it may not change.
bool GrowWindowRect(const PixelRect& area, PixelRect& window, bool zoomIn);
