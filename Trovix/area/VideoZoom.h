#pragma once
// The video window's zoom: the shown region of the picture, stepped by the
// mouse wheel, and the mapping between the window's client pixels and the
// drawing tools' document units (the whole picture as 320 x 240).

#include "Trovix/area/DrawRect.h"

#include <cstdint>

namespace qarn::trovix::area {

constexpr int kClientWidth = 320;
constexpr int kClientHeight = 240;
// Zooming in stops before the shown region gets narrower than this.
constexpr int kMinZoomWidth = 32;

// Picture pixels, right and bottom exclusive; top and bottom count rows from
// the bottom of the picture, as a bottom-up bitmap holds them.
struct ZoomRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ZoomRect&) const = default;
};

class VideoZoom {
public:
    // A new picture size: the region becomes its width and height; the
    // level and the left and top edges keep their values.
    void SetPictureSize(int width, int height);

    // A wheel step at a client point (y from the top): in below the last
    // level, out above level 0. False when nothing changed.
    bool ZoomRequest(bool zoomIn, int x, int y);

    int Level() const { return m_level; }
    int MaxLevel() const { return m_maxLevel; }
    int ZoomWidth() const { return m_zoomWidth; }
    int ZoomHeight() const { return m_zoomHeight; }
    const ZoomRect& Rect() const { return m_rect; }
    void SetRect(const ZoomRect& rect) { m_rect = rect; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    DocPoint ClientToDoc(DocPoint client) const;
    DocPoint DocToClient(DocPoint doc) const;
    AreaRect DocToClient(const AreaRect& doc) const;

private:
    void ZoomStep(bool zoomIn, int x, int yFromBottom);
    void RecomputeZoomRect(int cx, int cy);

    int m_width = 0;
    int m_height = 0;
    int m_level = 0;
    int m_maxLevel = 0;
    int m_zoomWidth = 0;
    int m_zoomHeight = 0;
    ZoomRect m_rect;
};

// Bilinear scaling of the w x h region at (x0, y0) of a bottom-up RGB24
// picture (`stride` pixels a row) to outW x outH, in two passes with 10-bit
// fixed-point positions: rows into `tmp` (outW x h), then columns into
// `dst`. False, doing nothing, when the region is at least the output size.
bool ScaleRegion(int x0, int y0, int w, int h, int outW, int outH, int stride, const uint8_t* src, uint8_t* dst,
    uint8_t* tmp);

} // namespace qarn::trovix::area
