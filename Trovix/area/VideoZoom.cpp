/*
 * Keeps the shown region of the picture, maps points between window and document through it, and
 * scales a region up to an output size. A wheel step first finds the picture point under the
 * cursor in the old region, then changes level and width, and derives height and position from
 * these. The region counts rows from the bottom, while client and document points count from the
 * top, so the code converts between the two. Until a picture size is set, zoom requests fail and
 * points pass through unchanged.
 */
#include "Trovix/area/VideoZoom.h"

#include <algorithm>
#include <cstring>

namespace qarn::trovix::area {

namespace {

int UpToMultipleOf4(int value) { return value % 4 == 0 ? value : value + (4 - value % 4); }

// With a = 100, b = 200 and f = 512 this gives (102400 + 51200) >> 10 = 150. For f from 0 to 1023
// the result stays between a and b, so the cast loses nothing.
uint8_t Blend(uint8_t a, uint8_t b, int f) { return static_cast<uint8_t>((a * 1024 + (b - a) * f) >> 10); }

} // namespace

void VideoZoom::SetPictureSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_zoomWidth = m_rect.right = width;
    m_zoomHeight = m_rect.bottom = height;
    // At 12 pixels a level, a 320-wide picture ends at 320 - 24 * 12 = 32, just the minimum width.
    // Other sizes can stop earlier in ZoomRequest: 352 wide ends at level 26 with 40, as the next
    // step would give 28.
    m_maxLevel = width == 320 ? 24 : height == 240 ? 36 : 48;
}

bool VideoZoom::ZoomRequest(bool zoomIn, int x, int y)
{
    if (m_width <= 0 || m_height <= 0)
        return false;
    if (zoomIn) {
        // The region must stay wider than nothing: a 352-wide picture
        // would otherwise reach 0 before its last level.
        if (m_level >= m_maxLevel || UpToMultipleOf4(m_zoomWidth - 12) < kMinZoomWidth)
            return false;
    } else if (m_level <= 0) {
        return false;
    }
    ZoomStep(zoomIn, x, kClientHeight - y);
    return true;
}

void VideoZoom::ZoomStep(bool zoomIn, int x, int yFromBottom)
{
    // Both lines must run before the width changes, as they read the old region. The point found
    // becomes the centre of the new one, as far as the picture's borders allow.
    const int cx = x * (m_rect.right - m_rect.left) / kClientWidth + m_rect.left;
    const int cy = yFromBottom * (m_rect.bottom - m_rect.top) / kClientHeight + m_rect.top;
    m_level += zoomIn ? 1 : -1;
    m_zoomWidth = UpToMultipleOf4(m_zoomWidth + (zoomIn ? -12 : 12));
    RecomputeZoomRect(cx, cy);
}

// For a 320 x 240 picture at width 308 around (160, 120), the height 231 becomes 232, left goes
// from 6 to 8, top is 4, and the region is 8, 4, 316, 236.
void VideoZoom::RecomputeZoomRect(int cx, int cy)
{
    m_zoomHeight = static_cast<int>(static_cast<float>(m_height) / static_cast<float>(m_width) *
        static_cast<float>(m_zoomWidth));
    if (m_zoomHeight % 2 != 0)
        ++m_zoomHeight;

    int left = cx - m_zoomWidth / 2;
    if (left + m_zoomWidth > m_width)
        left = m_width - 2 * (m_zoomWidth / 2);
    left = UpToMultipleOf4(std::max(left, 0));

    int top = cy - m_zoomHeight / 2;
    if (top + m_zoomHeight > m_height)
        top = m_height - 2 * (m_zoomHeight / 2);
    top = std::max(top, 0);
    if (top % 2 != 0)
        ++top;

    // Rounding left or top up can push the far edge past the picture, so it is cut here. The
    // region can then be narrower than m_zoomWidth.
    m_rect = { left, top, std::min(left + m_zoomWidth, m_width), std::min(top + m_zoomHeight, m_height) };
}

DocPoint VideoZoom::ClientToDoc(DocPoint client) const
{
    if (m_level == 0 || m_width <= 0 || m_height <= 0)
        return client;
    const int px = m_rect.left + client.x * (m_rect.right - m_rect.left) / kClientWidth;
    // The first term is the region's distance from the top of the picture. With the region 8, 4,
    // 316, 236 of a 320 x 240 picture, client (160, 120) becomes (162, 120).
    const int py = (m_height - m_rect.bottom) + client.y * (m_rect.bottom - m_rect.top) / kClientHeight;
    return { px * kClientWidth / m_width, py * kClientHeight / m_height };
}

DocPoint VideoZoom::DocToClient(DocPoint doc) const
{
    const int zoomW = m_rect.right - m_rect.left;
    const int zoomH = m_rect.bottom - m_rect.top;
    if (m_level == 0 || zoomW <= 0 || zoomH <= 0)
        return doc;
    const int px = doc.x * m_width / kClientWidth;
    const int py = doc.y * m_height / kClientHeight;
    return { (px - m_rect.left) * kClientWidth / zoomW, (py - (m_height - m_rect.bottom)) * kClientHeight / zoomH };
}

AreaRect VideoZoom::DocToClient(const AreaRect& doc) const
{
    const int zoomW = m_rect.right - m_rect.left;
    const int zoomH = m_rect.bottom - m_rect.top;
    if (m_level == 0 || zoomW <= 0 || zoomH <= 0)
        return Normalized(doc);
    const DocPoint corner = DocToClient(DocPoint { doc.left, doc.top });
    // The client width cancels out of the two scalings. Taking the size from the document size,
    // not from a second mapped corner, keeps equal rectangles equal wherever they lie.
    const int width = (doc.right - doc.left) * m_width / zoomW;
    const int height = (doc.bottom - doc.top) * m_height / zoomH;
    return Normalized({ corner.x, corner.y, corner.x + width, corner.y + height });
}

bool ScaleRegion(int x0, int y0, int w, int h, int outW, int outH, int stride, const uint8_t* src, uint8_t* dst,
    uint8_t* tmp)
{
    if (w >= outW && h >= outH)
        return false;
    // Steps in 1/1024 of a source pixel: 160 columns to 320 give 512, so output column 3 lies at
    // 1536, halfway between source columns 1 and 2.
    const int sx = w * 1024 / outW;
    const int sy = h * 1024 / outH;
    const size_t rowBytes = static_cast<size_t>(outW) * 3;
    // The horizontal pass of one source row into its place in `tmp`; only the
    // rows that the vertical pass reads are made.
    int made = -1;
    const auto horizontal = [&](int r) {
        const uint8_t* row = src + (static_cast<size_t>(y0 + r) * stride + x0) * 3;
        uint8_t* out = tmp + static_cast<size_t>(r) * rowBytes;
        for (int j = 0; j < outW; ++j) {
            const int p = j * sx;
            const int i = p >> 10;
            const int f = p & 1023;
            const uint8_t* a = row + i * 3;
            // The last column has no right neighbour inside the region, so it is copied unblended.
            if (f != 0 && i + 1 < w) {
                for (int c = 0; c < 3; ++c)
                    out[j * 3 + c] = Blend(a[c], a[3 + c], f);
            } else {
                out[j * 3] = a[0], out[j * 3 + 1] = a[1], out[j * 3 + 2] = a[2];
            }
        }
    };
    for (int k = 0; k < outH; ++k) {
        const int p = k * sy;
        const int i = p >> 10;
        const int f = p & 1023;
        const bool blend = f != 0 && i + 1 < h;
        // Source positions never go back as k grows, so `made` is enough to convert each needed
        // row once and reuse it for later output rows.
        for (int r = std::max(made + 1, i); r <= i + (blend ? 1 : 0); ++r)
            horizontal(r);
        made = std::max(made, i + (blend ? 1 : 0));
        const uint8_t* a = tmp + static_cast<size_t>(i) * rowBytes;
        const uint8_t* b = a + rowBytes;
        uint8_t* out = dst + static_cast<size_t>(k) * rowBytes;
        if (blend) {
            for (size_t x = 0; x < rowBytes; ++x)
                out[x] = Blend(a[x], b[x], f);
        } else {
            std::memcpy(out, a, rowBytes);
        }
    }
    return true;
}

} // namespace qarn::trovix::area
