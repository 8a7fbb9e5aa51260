// The picture a video window prints: its converted picture, adjusted and
// cropped as on screen and scaled to the printed size.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Viewer/display/PictureAdjust.h"

namespace qarn::display {

// Works on copies under the drawing lock, so the caller can paint the result without holding it.
// With no converted picture, bgr stays empty but size and place are still filled in, and
// PrintPicture then draws the no-video picture there.
PrintablePicture VideoWindowCore::PreparePrint() const
{
    std::lock_guard draw(m_shared.drawLock);
    PrintablePicture out;
    const int width = m_rgb ? m_rgbWidth : 320; // the no-video picture's size
    const int height = m_rgb ? m_rgbHeight : 240;
    out.size = PrintedSize({width, height, m_active.zoomLevel, m_active.windowZoomSteps, m_playState.nativeSize,
        m_playState.screenMode.load()});
    out.place = PrintedPictureRect(out.size);
    if (!m_rgb)
        return out;
    DisplayParams crop = m_pending;
    // Mirrors the crop top to bottom: in a picture 240 high, rows 20 to 140 become 100 to 220.
    if (crop.zoomLevel > 0)
        crop.crop = {crop.crop.left, height - crop.crop.bottom, crop.crop.right, height - crop.crop.top};
    // A copy, because ProcessImage changes the pixels in place and the window still shows the
    // original.
    std::vector<uint8_t> picture(m_rgb, m_rgb + static_cast<size_t>(width) * height * 3);
    const ImageAdjustParams& adjust = m_playState.imageAdjust[static_cast<size_t>(m_channel)];
    if (adjust.IsActive())
        ProcessImage(picture.data(), width, height, adjust);
    std::vector<uint8_t> scaled(static_cast<size_t>(out.size.width) * out.size.height * 3);
    std::vector<uint8_t> rows(static_cast<size_t>(out.size.width) * crop.crop.Height() * 3 + 1);
    if (ScaleRgbRect(crop.crop.left, crop.crop.top, crop.crop.Width(), crop.crop.Height(), out.size.width,
            out.size.height, width, height, picture.data(), scaled.data(), rows.data())) {
        out.bgr = std::move(scaled);
        out.width = out.size.width;
        out.height = out.size.height;
    } else {
        // If scaling fails, the whole uncropped picture goes out at its own size, and the printing
        // code fits it into place.
        out.bgr = std::move(picture);
        out.width = width;
        out.height = height;
    }
    return out;
}

} // namespace qarn::display
