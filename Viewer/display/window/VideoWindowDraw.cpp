// The drawing steps of a video window: conversion, adjustment, crop and
// scaling of the picture, the no-video picture, the overlay texts, the
// panorama hand-off and the forwarded pictures, placement and repaint.

#include "Viewer/display/window/VideoWindowCore.h"

#include "Viewer/display/PictureAdjust.h"

#include <algorithm>
#include <cstring>

namespace qarn::display {

// What ConvertAndDraw is to draw. The size counts only together with planes, and the planes are
// borrowed, so they must stay valid until that call returns.
struct VideoWindowCore::PictureSource {
    const YuvPlanes* planes = nullptr; // to convert; null draws what is converted
    int width = 0;
    int height = 0;
    DisplayParams params;
    bool forwarded = false;
};

// Chooses the picture to draw. New planes come first; with null (a repaint) the choice is the
// codec's re-zoomed picture, then a pending redraw of the stored one, then the forwarded picture,
// then the stored one, and otherwise what is already converted. Call under drawLock.
void VideoWindowCore::RenderFrame(const YuvPlanes* planes)
{
    YuvPlanes updated{};
    // A new codec zoom is sent once, when it differs from the one applied last. The picture the
    // codec gives back is used only if the caller brought none, so it never replaces a newer one.
    if (m_downscaled && m_codecZoom != m_appliedCodecZoom) {
        m_appliedCodecZoom = m_codecZoom;
        if (NorvatCodecWrapper* handle = m_handle.Get()) {
            const CodecTable& codec = m_handle.Codec();
            codec.setZoomParams(handle, m_codecZoom.left, m_codecZoom.right, m_codecZoom.top, m_codecZoom.bottom);
            if (codec.getUpdatedImage(handle, &updated, 0, 0) == 0 && !planes && updated.first)
                planes = &updated;
        }
    }
    // In panorama mode the source channel gives its picture away instead of drawing it, and the
    // other channels drop theirs. A negative source means none is chosen, and drawing goes on as
    // usual.
    if (planes && m_playState.panorama.load() == 1) {
        const int source = m_playState.panoramaChannel.load();
        if (source == m_channel) {
            HandOff(*planes);
            return;
        }
        if (source >= 0)
            return;
    }
    // Changes to the pending parameters take effect here, so a picture is drawn with one
    // consistent set.
    m_active = m_pending;
    PictureSource source{planes, m_format.width, m_format.height, m_active, false};
    PictureCopy stored;
    YuvPlanes storedPlanes{};
    YuvPlanes forwardedPlanes{};
    // After a placement the stored picture goes before a forwarded one, for a single draw. The
    // flag stays set while nothing is stored.
    if (!planes && m_redrawPending && !m_stored.IsEmpty()) {
        m_redrawPending = false;
        storedPlanes = m_stored.Planes();
        source.planes = &storedPlanes;
    } else if (!planes && m_forwarded && !m_forwardedPlanes.empty()) {
        // Planar 4:2:0 layout: full-size luma, then two quarter-size planes. For 704x576 luma is
        // 405504 bytes, so the second plane starts at 405504 and the third at 506880.
        const size_t luma = static_cast<size_t>(m_forwardedFormat.width) * m_forwardedFormat.height;
        uint8_t* y = m_forwardedPlanes.data();
        forwardedPlanes = {y, y + luma, y + luma + luma / 4};
        // Without a converted picture the planes are withheld, and ConvertAndDraw shows the
        // no-video picture with the forwarded texts.
        source = {m_rgb ? &forwardedPlanes : nullptr, m_forwardedFormat.width, m_forwardedFormat.height,
            m_forwardedParams, true};
    } else if (!planes && !m_stored.IsEmpty() && m_rgb) {
        // Converted again because m_rgb may still hold a forwarded picture.
        storedPlanes = m_stored.Planes();
        source.planes = &storedPlanes;
    }
    ConvertAndDraw(source);
}

// m_rgb points to the converter's output, so it must be cleared along with the buffer. The stored
// planes go too; until the next conversion the window shows the no-video picture.
void VideoWindowCore::PrepareConverter(int width, int height)
{
    m_dither.FreeBuffer();
    m_rgb = nullptr;
    m_stored = {};
    m_dither.Prepare(width, height, 1, 0);
}

// Converts even when the window is hidden, so that m_rgb is current for CurrentPicture and for the
// next repaint; only the drawing depends on visibility.
void VideoWindowCore::ConvertAndDraw(const PictureSource& source)
{
    if (source.planes && !m_dither.NeedsPrepare()) {
        void* bits = nullptr;
        m_dither.Convert(source.width, source.height, source.width / 2, source.planes, &bits);
        m_rgb = static_cast<const uint8_t*>(bits);
        m_rgbWidth = source.width;
        m_rgbHeight = source.height;
    }
    const bool visible = !m_site || m_site->IsVisible();
    // Leaves one pixel on each side for the border: a 400x300 display fills 1,1 to 401,301 of a
    // 402x302 window.
    const PixelRect destination{1, 1, m_displayWidth + 1, m_displayHeight + 1};
    if (!m_rgb) {
        if (visible) {
            DrawNoVideo(destination);
            DrawOverlay(source.forwarded);
        }
        return;
    }
    const int width = m_rgbWidth;
    const int height = m_rgbHeight;
    const ImageAdjustParams adjust = AdjustFor(source.forwarded);
    std::vector<uint8_t> adjusted;
    // Adjusts a copy, since m_rgb is drawn again on repaints and would otherwise be adjusted
    // twice.
    if (adjust.IsActive())
        adjusted = ProcessImageCopy(m_rgb, width, height, adjust);
    const uint8_t* rgb = adjusted.empty() ? m_rgb : adjusted.data();
    // A copy as well: the mirrored crop must not find its way back into the kept parameters.
    DisplayParams params = source.params;
    if (adjust.IsActive() || params.zoomLevel > 0)
        MirrorCropForBottomUp(params, height, m_displayWidth, m_displayHeight, width);
    if (!visible)
        return;
    const PixelRect& crop = params.crop;
    // These buffers are shared between windows, so the scaled picture has to be drawn before
    // drawLock is released.
    ScalingBuffers& buffers = m_shared.scaling;
    if (m_displayWidth > 0 && m_displayHeight > 0 && buffers.Reserve(m_displayWidth, m_displayHeight, crop.Height())
        && ScaleRgbRect(crop.left, crop.top, crop.Width(), crop.Height(), m_displayWidth, m_displayHeight, width,
            height, rgb, buffers.Scaled(), buffers.Intermediate())) {
        DrawPicture(destination, {0, 0, m_displayWidth, m_displayHeight}, buffers.Scaled(),
            BitmapInfo{m_displayWidth, m_displayHeight, 24});
    } else {
        // Without the scaled copy DrawPicture gets the unscaled picture and the part to show,
        // which is the whole picture if the crop is empty.
        PixelRect from = params.cropWidth == width && params.cropHeight == height ? PixelRect{0, 0, width, height} : crop;
        if (from.IsEmpty())
            from = {0, 0, width, height};
        DrawPicture(destination, from, rgb, BitmapInfo{width, height, 24});
    }
    DrawOverlay(source.forwarded);
}

// A forwarded picture uses the adjustment of the panorama's source channel: with source 5, window
// 2 reads entry 5. An index out of range falls back to the window's own channel.
ImageAdjustParams VideoWindowCore::AdjustFor(bool forwarded) const
{
    int channel = m_channel;
    const int source = m_playState.panoramaChannel.load();
    if (forwarded && source >= 0 && source < static_cast<int>(m_playState.imageAdjust.size()))
        channel = source;
    return m_playState.imageAdjust[static_cast<size_t>(channel)];
}

// Takes m_textLock while drawLock is held; code needing both must keep that order, or two threads
// can block each other. A window out of use still shows forwarded texts.
void VideoWindowCore::DrawOverlay(bool forwarded)
{
    std::lock_guard texts(m_textLock);
    if (forwarded) {
        DrawTexts(OverlayTexts(m_positions, m_forwardedTexts));
    } else if (!m_outOfUse) {
        DrawTexts(OverlayTexts(m_positions, m_texts));
    }
}

// Copies the planes into one shared buffer, so the picture can outlive the decoder's. The planes
// must be packed without row padding at the size in m_format. The site is called with drawLock
// still held.
void VideoWindowCore::HandOff(const YuvPlanes& planes)
{
    const size_t luma = static_cast<size_t>(m_format.width) * m_format.height;
    auto copy = std::make_shared<std::vector<uint8_t>>(luma + luma / 2);
    std::memcpy(copy->data(), planes.first, luma);
    std::memcpy(copy->data() + luma, planes.second, luma / 4);
    std::memcpy(copy->data() + luma + luma / 4, planes.third, luma / 4);
    qarn::engine::ForwardedPicture picture;
    picture.planes = std::move(copy);
    picture.width = m_format.width;
    picture.height = m_format.height;
    picture.time = GetPictureTime();
    {
        std::lock_guard texts(m_textLock);
        picture.texts = {m_texts.time, m_texts.date, m_texts.daylight, m_texts.counter};
    }
    m_forwarded = false;
    if (m_site)
        m_site->HandOffPicture(picture);
}

void VideoWindowCore::ShowForwardedPicture(const qarn::engine::ForwardedPicture& picture)
{
    const size_t luma = static_cast<size_t>(picture.width) * picture.height;
    // The buffer must hold all three planes, one and a half times the luma size, because the
    // pointers below are computed without further checks.
    if (!picture.planes || picture.width <= 0 || picture.height <= 0 || picture.planes->size() < luma + luma / 2)
        return;
    std::lock_guard draw(m_shared.drawLock);
    m_forwarded = true;
    ResetDisplayRect(m_forwardedParams, picture.width, picture.height);
    if (picture.width != m_forwardedFormat.width || picture.height != m_forwardedFormat.height
        || m_dither.NeedsPrepare()) {
        m_forwardedFormat.width = static_cast<uint16_t>(picture.width);
        m_forwardedFormat.height = static_cast<uint16_t>(picture.height);
        PrepareConverter(picture.width, picture.height);
    }
    // Kept so that RenderFrame can convert it again on repaints. The plane pointers are taken
    // afterwards, as the assignment may move the buffer.
    m_forwardedPlanes = *picture.planes;
    {
        std::lock_guard texts(m_textLock);
        m_forwardedTexts = {"", picture.texts.time, picture.texts.date, picture.texts.daylight,
            picture.texts.counter, false};
    }
    uint8_t* y = m_forwardedPlanes.data();
    const YuvPlanes planes{y, y + luma, y + luma + luma / 4};
    ConvertAndDraw({&planes, picture.width, picture.height, m_forwardedParams, true});
    RepaintLater();
}

void VideoWindowCore::RedrawWithoutForwardedPicture()
{
    {
        std::lock_guard draw(m_shared.drawLock);
        m_forwarded = false;
    }
    Paint();
    RepaintLater();
}

void VideoWindowCore::Paint()
{
    std::lock_guard draw(m_shared.drawLock);
    // With no session running the stored picture is dropped, so this repaint cannot convert it
    // again.
    if (m_gate.State() == DecodeState::Idle)
        m_stored = {};
    RenderFrame(nullptr);
    DrawBorder(m_activeBorder);
}

// Rounds the size down to multiples of 4, and negative sizes to 0: 403x299 becomes 400x296 in a
// 402x298 window. At such widths a 24-bit row needs no padding (400 pixels are 1200 bytes).
void VideoWindowCore::PlaceWindow(const ViewRect& rect)
{
    const int width = std::max(0, rect.Width() / 4 * 4);
    const int height = std::max(0, rect.Height() / 4 * 4);
    {
        std::lock_guard draw(m_shared.drawLock);
        m_displayWidth = width;
        m_displayHeight = height;
        {
            std::lock_guard texts(m_textLock);
            m_positions = OverlayPositions(m_offsets, width, height);
        }
        // The reset would lose the zoom steps, so they are put back into the pending parameters,
        // from which the next draw takes them.
        const int steps = m_pending.windowZoomSteps;
        for (DisplayParams* params : {&m_active, &m_forwardedParams, &m_pending})
            ResetDisplayRect(*params, m_format.width, m_format.height);
        m_pending.windowZoomSteps = steps;
        m_redrawPending = true;
        m_placement = {rect.left, rect.top, rect.left + width, rect.top + height};
    }
    if (!MoveWindow(rect.left, rect.top, width + 2, height + 2)) {
        FailWindowCreation();
        return;
    }
    m_creationFailed = false;
    RepaintLater();
}

void VideoWindowCore::FailWindowCreation()
{
    {
        std::lock_guard draw(m_shared.drawLock);
        m_displayWidth = 0;
        m_displayHeight = 0;
    }
    if (m_creationFailed)
        return;
    m_creationFailed = true;
    // Shown after drawLock is released, so an open message does not stop the drawing threads.
    if (m_prompter)
        m_prompter->MessageBox(kWindowCreationFail, m_view.ApplicationName(), qarn::platform::MB_ICONERROR);
}

// The rounded placement without the two border pixels: at left 10 and width 400, right is 410.
ViewRect VideoWindowCore::WindowRect() const
{
    std::lock_guard draw(m_shared.drawLock);
    return m_placement;
}

void VideoWindowCore::SetCentered(bool centred)
{
    {
        std::lock_guard draw(m_shared.drawLock);
        // Only recorded here; RenderFrame passes it to the codec at the next draw, while the
        // picture is downscaled.
        m_codecZoom = CodecZoomRect(centred, m_sourceWidth, m_sourceHeight, m_outputWidth, m_outputHeight);
        if (centred)
            for (DisplayParams* params : {&m_active, &m_forwardedParams, &m_pending})
                ResetDisplayRect(*params, m_format.width, m_format.height);
    }
    RepaintLater();
}

// Stores the texts without asking for a repaint; they appear with the next drawing.
void VideoWindowCore::SetOverlayTexts(const qarn::engine::OverlayTexts& texts, SlotTime)
{
    std::lock_guard lock(m_textLock);
    m_texts.time = texts.time;
    m_texts.date = texts.date;
    m_texts.daylight = texts.daylight;
    m_texts.counter = texts.counter;
}

void VideoWindowCore::SetStreamInfo(int, int, int, bool audioReady)
{
    std::lock_guard lock(m_textLock);
    m_texts.audioMarker = audioReady;
}

void VideoWindowCore::SetTitleText(const std::string& title)
{
    std::lock_guard lock(m_textLock);
    m_texts.title = title;
}

void VideoWindowCore::SetOverlayOffset(OverlayItem item, int dx, int dy)
{
    std::lock_guard lock(m_textLock);
    m_offsets[static_cast<size_t>(item)] = {dx, dy};
}

OverlayPoint VideoWindowCore::OverlayPosition(OverlayItem item) const
{
    std::lock_guard lock(m_textLock);
    return m_positions[static_cast<size_t>(item)];
}

DisplayParams VideoWindowCore::PendingParams() const
{
    std::lock_guard draw(m_shared.drawLock);
    return m_pending;
}

PixelRect VideoWindowCore::CodecZoom() const
{
    std::lock_guard draw(m_shared.drawLock);
    return m_codecZoom;
}

std::vector<uint8_t> VideoWindowCore::CurrentPicture(int& width, int& height) const
{
    std::lock_guard draw(m_shared.drawLock);
    width = m_rgb ? m_rgbWidth : 0;
    height = m_rgb ? m_rgbHeight : 0;
    if (!m_rgb)
        return {};
    // The whole picture before adjustment and crop, three bytes a pixel: 1216512 bytes for
    // 704x576.
    return {m_rgb, m_rgb + static_cast<size_t>(width) * height * 3};
}

} // namespace qarn::display
