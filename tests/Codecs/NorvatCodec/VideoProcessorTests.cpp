// The picture converter: formats, crops, sizes and argument checks.
#include <gtest/gtest.h>

#include <cstring>

#include "CodecTestStreams.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

// A luma plane whose every column holds its own index, chroma flat.
Picture ColumnPicture(int32_t width, int32_t height)
{
    Picture picture = BlankPicture(width, height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // The index is cast to a byte, so values would repeat from column 256 on; at the width
            // of 100 used below each column stays distinct.
            picture.bytes[static_cast<size_t>(row) * width + col] = static_cast<uint8_t>(col);
        }
    }
    // The two chroma planes lie back to back, each a quarter of the luma size, so one fill of
    // width × height / 2 bytes sets both; 128 is the neutral chroma value.
    std::memset(picture.bytes.data() + static_cast<size_t>(width) * height, 128,
                static_cast<size_t>(width) * height / 2);
    return picture;
}

// An odd crop width grows by one column: to the right where there is room,
// else to the left.
TEST(ProcessVideo, OddCropWidthIsMadeEven)
{
    // The right edge is exclusive: 10 to 21 is 11 columns wide and becomes 10 to 22, while 89 to
    // 100 already ends at the picture's edge, so its left side moves to 88.
    const struct {
        int32_t left, right;
        int firstColumn;
    } cases[] = {{10, 21, 10}, {89, 100, 88}};
    for (const auto& c : cases) {
        Picture source = ColumnPicture(100, 100);
        // The output has the size of the grown crop, 12 by 100, so nothing is scaled and the bytes
        // can be compared exactly.
        Picture out = BlankPicture(12, 100);
        VideoFrameDesc in = source.Desc();
        VideoFrameDesc desc = out.Desc();
        ASSERT_EQ(NorvatCodec_ProcessVideo(&in, &desc, 0, c.left, 0, c.right, 100), 0);
        for (int col = 0; col < 12; ++col) {
            EXPECT_EQ(out.bytes[static_cast<size_t>(50) * 12 + col], c.firstColumn + col) << "column " << col;
        }
    }
}

// Result 2 is expected for arguments that make no sense in themselves, such as a null buffer or an
// inverted crop, and result 1 for a crop or buffer that doesn't fit the sizes given. Four -1
// values ask for the whole picture.
TEST(ProcessVideo, RejectsBadArgumentsAndSmallBuffers)
{
    Picture source = MakeTestPicture(64, 48, 0);
    Picture target = BlankPicture(64, 48);
    // A 64 × 48 planar picture takes 64 × 48 × 3 / 2 = 4608 bytes, so the "small buffer" cases
    // miss by a single byte, while RGB at 3 bytes a pixel would need 9216.
    const VideoFrameDesc in = source.Desc();
    const VideoFrameDesc out = target.Desc();
    const struct {
        const char* name;
        VideoFrameDesc in;
        VideoFrameDesc out;
        int32_t left, top, right, bottom;
        int32_t result;
    } cases[] = {
        {"empty crop", in, out, 50, 0, 50, 48, 2},
        {"inverted crop", in, out, 10, 40, 30, 20, 2},
        {"crop beyond the picture", in, out, 0, 0, 80, 48, 1},
        {"unknown format", {4, 64, 48, in.bufferSize, in.buffer}, out, -1, -1, -1, -1, 2},
        {"no input buffer", {0, 64, 48, in.bufferSize, nullptr}, out, -1, -1, -1, -1, 2},
        {"zero width", in, {0, 0, 48, out.bufferSize, out.buffer}, -1, -1, -1, -1, 2},
        {"negative height", {0, 64, -48, in.bufferSize, in.buffer}, out, -1, -1, -1, -1, 2},
        {"odd planar width", {0, 63, 48, in.bufferSize, in.buffer}, out, -1, -1, -1, -1, 2},
        {"small input buffer", {0, 64, 48, in.bufferSize - 1, in.buffer}, out, -1, -1, -1, -1, 1},
        {"small output buffer", in, {0, 64, 48, out.bufferSize - 1, out.buffer}, -1, -1, -1, -1, 1},
        {"output too small for RGB", in, {2, 64, 48, out.bufferSize, out.buffer}, -1, -1, -1, -1, 1},
    };
    for (const auto& c : cases) {
        // The converter takes the output descriptor by non-const pointer and the table is const,
        // hence a copy for each call.
        VideoFrameDesc caseOut = c.out;
        EXPECT_EQ(NorvatCodec_ProcessVideo(&c.in, &caseOut, 0, c.left, c.top, c.right, c.bottom), c.result) << c.name;
    }
    VideoFrameDesc outCopy = out;
    EXPECT_EQ(NorvatCodec_ProcessVideo(nullptr, &outCopy, 0, -1, -1, -1, -1), 2);
    EXPECT_EQ(NorvatCodec_ProcessVideo(&in, nullptr, 0, -1, -1, -1, -1), 2);
}

// Converting through each format and back keeps the picture.
TEST(ProcessVideo, RoundTripsThroughEveryFormat)
{
    const Picture source = MakeTestPicture(96, 64, 3);
    for (uint32_t format : {NORVATCODEC_FORMAT_YV12, NORVATCODEC_FORMAT_RGB24, NORVATCODEC_FORMAT_RGB32}) {
        Picture in = source;
        Bytes middle(96 * 64 * 4);
        Picture back = BlankPicture(96, 64);
        VideoFrameDesc inDesc = in.Desc();
        VideoFrameDesc middleDesc{format, 96, 64, static_cast<int32_t>(middle.size()), middle.data()};
        VideoFrameDesc backDesc = back.Desc();
        ASSERT_EQ(NorvatCodec_ProcessVideo(&inDesc, &middleDesc, 0, -1, -1, -1, -1), 0) << format;
        ASSERT_EQ(NorvatCodec_ProcessVideo(&middleDesc, &backDesc, 0, -1, -1, -1, -1), 0) << format;
        // Colour conversion rounds, so the pictures are compared by likeness and not byte for
        // byte.
        EXPECT_GT(Psnr(back, source), 35.0) << format;
    }
}

TEST(ProcessVideo, Yv12SwapsTheChromaPlanes)
{
    Picture source = MakeTestPicture(32, 16, 0);
    Picture out = BlankPicture(32, 16);
    VideoFrameDesc in = source.Desc();
    VideoFrameDesc desc = out.Desc(NORVATCODEC_FORMAT_YV12);
    ASSERT_EQ(NorvatCodec_ProcessVideo(&in, &desc, 0, -1, -1, -1, -1), 0);
    // Plane() goes by position only: out.Plane(1) is the first chroma plane in memory, which YV12
    // gives to Cr, the source's Plane(2). The sizes match, so the planes must agree exactly.
    const size_t quarter = 32 * 16 / 4;
    EXPECT_EQ(0, std::memcmp(out.Plane(1), source.Plane(2), quarter));
    EXPECT_EQ(0, std::memcmp(out.Plane(2), source.Plane(1), quarter));
}

TEST(ProcessVideo, DeinterlacingBlendsTheTwoFields)
{
    Picture combed = BlankPicture(16, 8);
    for (int row = 0; row < 8; ++row) {
        // Even rows hold 200 and odd rows 40, so an equal blend is 120; a row left as it was would
        // be 80 away, outside the tolerance of 40.
        std::memset(combed.bytes.data() + row * 16, row % 2 == 0 ? 200 : 40, 16);
    }
    Picture out = BlankPicture(16, 8);
    VideoFrameDesc in = combed.Desc();
    VideoFrameDesc desc = out.Desc();
    ASSERT_EQ(NorvatCodec_ProcessVideo(&in, &desc, 2, -1, -1, -1, -1), 0);
    // Rows 0 and 7 have a neighbour on one side only and are left out.
    for (int row = 1; row < 7; ++row) {
        EXPECT_NEAR(out.bytes[row * 16 + 5], 120, 40) << "row " << row;
    }
}

TEST(ProcessVideo2, ScalesBetweenPlanesWithPitches)
{
    Picture source = MakeTestPicture(64, 32, 1);
    // A row of 64 RGB pixels takes 192 bytes; the pitch of 200 leaves 8 bytes of padding to be
    // skipped in both directions.
    Bytes rgb(200 * 32);
    VideoPlanesDesc in{NORVATCODEC_FORMAT_YUV420, 64, 32,
                       {source.bytes.data(), const_cast<uint8_t*>(source.Plane(1)), const_cast<uint8_t*>(source.Plane(2)),
                        nullptr},
                       {64, 32, 32, 0}};
    VideoPlanesDesc out{NORVATCODEC_FORMAT_RGB24, 64, 32, {rgb.data(), nullptr, nullptr, nullptr}, {200, 0, 0, 0}};
    ASSERT_EQ(NorvatCodec_ProcessVideo2(&in, &out, 0), 0);
    Picture back = BlankPicture(64, 32);
    VideoPlanesDesc backDesc{NORVATCODEC_FORMAT_YUV420, 64, 32,
                             {back.bytes.data(), const_cast<uint8_t*>(back.Plane(1)), const_cast<uint8_t*>(back.Plane(2)),
                              nullptr},
                             {64, 32, 32, 0}};
    ASSERT_EQ(NorvatCodec_ProcessVideo2(&out, &backDesc, 0), 0);
    EXPECT_GT(Psnr(back, source), 35.0);

    // The rejected descriptors are copies of ones that just worked, so the one changed field
    // accounts for the result 2.
    VideoPlanesDesc shortPitch = out;
    shortPitch.pitch[0] = 100; // less than 64 × 3 bytes
    EXPECT_EQ(NorvatCodec_ProcessVideo2(&in, &shortPitch, 0), 2);
    VideoPlanesDesc missingPlane = in;
    missingPlane.plane[2] = nullptr;
    EXPECT_EQ(NorvatCodec_ProcessVideo2(&missingPlane, &out, 0), 2);
    EXPECT_EQ(NorvatCodec_ProcessVideo2(nullptr, &out, 0), 2);
}

} // namespace
