#pragma once

#include "Viewer/display/BitmapInfo.h"
#include "Viewer/display/DDraw3.h"
#include "Viewer/display/ZoomGeometry.h"

#include <QString>

#include <cstdint>

class QPainter;
class QWidget;

// Puts converted pictures and overlay texts into a video window's back
// buffer. The device context is a painter open on that buffer. Pictures are
// stretched pixel by pixel (nearest pixel, no smoothing); texts are placed
// with the top of their cell at the given point, as the window system places
// them. Every picture goes this way: a DirectDraw connection, where one is
// asked for, is only kept as bookkeeping.
class CVideoDraw {
public:
    CVideoDraw() = default;
    virtual ~CVideoDraw();
    CVideoDraw(const CVideoDraw&) = delete;
    CVideoDraw& operator=(const CVideoDraw&) = delete;

    // Mode 1 only when a DirectDraw connection was asked for and opened.
    int Open(QWidget* window, int useDirectDraw);
    int Setup(QWidget* window, int videoWidth, int videoHeight, int fullScreen, int screenWidth, int screenHeight,
              int bitDepth, int overlay);
    // Draws the source rectangle (picture coordinates, top row 0) of the bits
    // stretched into the destination rectangle: 24-bit pictures and palette
    // pictures of 1, 4 or 8 bits a pixel. Null bits, and other depths, draw
    // nothing.
    int Draw(QPainter* dc, const PixelRect& destination, const PixelRect& source, const void* bits,
             const BitmapInfo& info, int useDirectDraw);
    // colour is a COLORREF, 0x00BBGGRR. 0 without a device context.
    int DrawText(QPainter* dc, std::uint32_t colour, int x, int y, const QString& text);
    int IsFullScreen() const;
    void Close();

    int Mode() const { return m_mode; }
    QWidget* Target() const { return m_target; }

private:
    QWidget* m_target = nullptr;
    int m_mode = 0;
    CDDraw3 m_ddraw;
};
