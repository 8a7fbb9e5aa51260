#pragma once

#include <cstdint>

// The post-processing view's digital zoom: a window of the processed picture
// (bottom-up rows, row 0 at the bottom) centred where the cursor points,
// narrowed or widened by 12 pixels a wheel step and scaled back up to the
// whole picture. Plain integer work on a record the dialog keeps; unlike the
// video window's zoom it rounds the window's width per step and keeps the
// window inside the picture by mirroring its half widths.
namespace qarn::display {

struct DigitalZoom {
    int level = 0;
    int maxLevel = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;    // counted from the bottom row
    int right = 0;  // exclusive
    int bottom = 0; // exclusive
    int lastX = 0;
    int lastY = 0;

    bool operator==(const DigitalZoom&) const = default;
};

// When the maximum level is decided.
enum class ZoomLimitRule {
    DecoderInitialised, // 24 for 320 wide; else 36 for 240 or 288 lines; else 48
    NewPictureSize,     // 24 for 320 or 352 wide; else 36 for 240 lines; else 48
};

int DigitalZoomMaxLevel(ZoomLimitRule rule, int pictureWidth, int pictureHeight);

// The whole picture at level 0 with the given maximum.
void ResetDigitalZoom(DigitalZoom& zoom, int pictureWidth, int pictureHeight, int maxLevel);

// Places a window of zoom.width around the picture point (cx, cy).
void ComputeZoomWindow(DigitalZoom& zoom, int cx, int cy, int pictureWidth, int pictureHeight);

// One wheel step at the view point (x, y), y counted from the view's bottom
// edge. Zooming in stops at the maximum level and where the window would
// become narrower than 32 pixels; zooming out stops at level 0. Returns
// whether the window changed.
bool DigitalZoomStep(DigitalZoom& zoom, bool zoomIn, int x, int y, int viewWidth, int viewHeight, int pictureWidth,
                     int pictureHeight);

// The display buffer: the zoom window of `processed` scaled to the whole
// picture through `temp`, or a copy of `processed` when the window covers it.
// All three are pictureWidth x pictureHeight 24-bit pictures.
void RenderZoomed(const DigitalZoom& zoom, int pictureWidth, int pictureHeight, const std::uint8_t* processed,
                  std::uint8_t* display, std::uint8_t* temp);

} // namespace qarn::display
