/*
 * Checks the enlarging of a cropped 24-bit picture and the buffers it works in. Grey values keep
 * the sums simple: GreyPicture packs a grid of numbers into three equal bytes a pixel, the scaler
 * runs, and GreyRows turns the output back into a grid to compare. The caller supplies both the
 * output and an intermediate buffer, which holds at least output width by crop height pixels.
 */
#include "Viewer/display/RgbScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A grey picture: every pixel's three bytes carry the same value.
std::vector<std::uint8_t> GreyPicture(const std::vector<std::vector<int>>& rows)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& row : rows)
        for (int value : row)
            bytes.insert(bytes.end(), 3, static_cast<std::uint8_t>(value));
    return bytes;
}

std::vector<std::vector<int>> GreyRows(const std::vector<std::uint8_t>& bytes, int width, int height)
{
    std::vector<std::vector<int>> rows(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding, so in an 8-wide picture pixel (2, 1) starts at byte
            // (8 + 2) * 3 = 30.
            const std::uint8_t* p = &bytes[(y * width + x) * 3];
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
            rows[y][x] = p[0];
        }
    return rows;
}

TEST(ScaleRgbRect, DoublesAPictureWithTenBitInterpolation)
{
    // Halves are rounded down: 100 and 201 give 150, 201 and 50 give 125. Rows blend the same way,
    // so below 201 comes (201 + 20) / 2 = 110.
    const auto source = GreyPicture({{0, 100, 201, 50}, {20, 20, 20, 20}});
    std::vector<std::uint8_t> out(8 * 4 * 3), rows(8 * 2 * 3);
    ASSERT_EQ(ScaleRgbRect(0, 0, 4, 2, 8, 4, 4, 2, source.data(), out.data(), rows.data()), 1);
    // The last column and row have no neighbour inside the crop: copied.
    const std::vector<std::vector<int>> expected = {{0, 50, 100, 150, 201, 125, 50, 50},
                                                    {10, 35, 60, 85, 110, 72, 35, 35},
                                                    {20, 20, 20, 20, 20, 20, 20, 20},
                                                    {20, 20, 20, 20, 20, 20, 20, 20}};
    EXPECT_EQ(GreyRows(out, 8, 4), expected);
}

TEST(ScaleRgbRect, ScalesOnlyTheCropAndNeverBlendsAcrossItsEdge)
{
    // The 9s and 255s around the 2 x 2 crop would show in a blend that left it: 80 with 255 gives
    // 167 where 80 is expected.
    const auto source = GreyPicture({{9, 9, 9, 9}, {9, 40, 80, 255}, {9, 120, 160, 255}, {9, 9, 9, 9}});
    std::vector<std::uint8_t> out(4 * 4 * 3), rows(4 * 2 * 3);
    ASSERT_EQ(ScaleRgbRect(1, 1, 2, 2, 4, 4, 4, 4, source.data(), out.data(), rows.data()), 1);
    const std::vector<std::vector<int>> expected = {
        {40, 60, 80, 80}, {80, 100, 120, 120}, {120, 140, 160, 160}, {120, 140, 160, 160}};
    EXPECT_EQ(GreyRows(out, 4, 4), expected);
}

TEST(ScaleRgbRect, DeclinesWhatItDoesNotApplyTo)
{
    const std::vector<std::uint8_t> source(16 * 16 * 3, 7);
    std::vector<std::uint8_t> out(64 * 64 * 3), rows(64 * 64 * 3);
    struct Case {
        const char* what;
        int left, top, cropWidth, cropHeight, outWidth, outHeight;
    };
    // The two crops that leave the picture do so by their far edge: 8 + 12 = 20 and 10 + 8 = 18,
    // both past 16.
    const Case cases[] = {
        {"whole picture into a display no larger", 0, 0, 16, 16, 16, 16},
        {"crop at least as large as the output", 0, 0, 16, 16, 8, 8},
        {"output narrower than the picture", 0, 0, 4, 4, 12, 12},
        {"crop past the right edge", 8, 0, 12, 8, 32, 32},
        {"crop past the bottom", 0, 10, 8, 8, 32, 32},
        {"negative crop origin", -4, 0, 8, 8, 32, 32},
        {"empty crop", 0, 0, 0, 8, 32, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRgbRect(c.left, c.top, c.cropWidth, c.cropHeight, c.outWidth, c.outHeight, 16, 16,
                               source.data(), out.data(), rows.data()),
                  0)
            << c.what;
}

TEST(ScalingBuffers, GrowWithTheDisplayBeyondAnyFixedScreenSize)
{
    ScalingBuffers buffers;
    EXPECT_FALSE(buffers.Reserve(0, 768, 10));
    ASSERT_TRUE(buffers.Reserve(1920, 1080, 576));
    const std::vector<std::uint8_t> source(704 * 576 * 3, 33);
    ASSERT_EQ(ScaleRgbRect(0, 0, 704, 576, 1920, 1080, 704, 576, source.data(), buffers.Scaled(),
                           buffers.Intermediate()),
              1);
    // With every source byte 33, each blend is 33 too, so this value in the very last byte shows
    // the scaler filled the buffer to its end.
    EXPECT_EQ(buffers.Scaled()[1920 * 1080 * 3 - 1], 33);
}

} // namespace
