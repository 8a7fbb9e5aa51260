/*
 * Paints test pictures straight into a planar 4:2:0 buffer. MakePicture sizes the buffer, and
 * DrawPicture then repaints all of it for each frame, so nothing is carried over from the frame
 * before. Background, moving box and text are drawn in that order, later steps covering earlier
 * ones. Box, text bands and glyph dots all go through FillRect, which changes luma only, so they
 * keep the colour of the scene beneath.
 */
#include "tools/qsfgen/Picture.h"

#include <algorithm>
#include <array>

namespace qsfgen {
namespace {

// 5 × 7 glyphs, one byte per row, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
};

const Glyph* FindGlyph(char c)
{
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) {
            return &glyph;
        }
    }
    return nullptr;
}

// Cuts off what lies outside the picture; a rectangle wholly below it fills nothing, because the
// loop never starts.
void FillRect(Picture& picture, int left, int top, int width, int height, uint8_t luma)
{
    const int right = std::min(picture.width, left + width);
    const int bottom = std::min(picture.height, top + height);
    for (int y = std::max(0, top); y < bottom; ++y) {
        std::fill(picture.Luma() + y * picture.width + std::max(0, left), picture.Luma() + y * picture.width + right,
                  luma);
    }
}

// Text in white on a dark band, each glyph pixel a `scale` × `scale` block.
void DrawText(Picture& picture, const std::string& text, int left, int top, int scale)
{
    // A character takes 6 columns, the last one a gap that also serves as the band's right margin.
    // At scale 5, eight characters give a band 8 * 30 + 5 = 245 pixels wide and 45 high.
    FillRect(picture, left - scale, top - scale, static_cast<int>(text.size()) * 6 * scale + scale, 9 * scale, 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = FindGlyph(text[i]);
        // A character without a glyph leaves its cell blank, and the ones after it keep their
        // places.
        if (!glyph) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph->rows[row] & (0x10 >> column)) {
                    FillRect(picture, left + (static_cast<int>(i) * 6 + column) * scale, top + row * scale, scale,
                             scale, 235);
                }
            }
        }
    }
}

} // namespace

Picture MakePicture(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.planes.assign(static_cast<size_t>(width * height + 2 * (width / 2) * (height / 2)), 128);
    return picture;
}

void DrawPicture(Picture& picture, int camera, int frame, const std::string& clock)
{
    const int width = picture.width;
    const int height = picture.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A diagonal ramp from 40 to 167 that shifts by 4 a frame and so repeats after 32
            // frames.
            picture.Luma()[y * width + x] = static_cast<uint8_t>(40 + ((x + y + frame * 4) & 0x7F));
        }
    }
    const int chromaWidth = width / 2;
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < chromaWidth; ++x) {
            picture.Cb()[y * chromaWidth + x] = static_cast<uint8_t>(96 + camera * 23 % 64);
            picture.Cr()[y * chromaWidth + x] = static_cast<uint8_t>(160 - (x + frame) % 64);
        }
    }
    const int box = std::max(8, height / 8);
    const int travel = std::max(1, width - box);
    FillRect(picture, (frame * 7) % travel, height - 2 * box, box, box, 200);

    // At 352 pixels wide the scale is 5: the camera band covers rows 5 to 49 and the clock band
    // starts at row 55, one block below.
    const int scale = std::max(1, width / 60);
    DrawText(picture, "CAM" + std::to_string(camera), scale * 2, scale * 2, scale);
    DrawText(picture, clock, scale * 2, scale * 12, scale);
}

} // namespace qsfgen
