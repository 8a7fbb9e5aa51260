// The frame queue between a reader and a decoder: frames larger than the
// reader's buffer, metadata that belongs to the completing call, headers put
// in front of a frame.

#include "Viewer/playback/DataList.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The values count up from seed and wrap after 255: with seed 1, element 254 is 255 and element
// 255 is 0.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> out(n);
    std::iota(out.begin(), out.end(), seed);
    return out;
}

TEST(DataList, LargeFrameComesOutInPiecesAndIsRemovedWhenComplete)
{
    CDataList list;
    const std::vector<uint8_t> big = Bytes(100000, 1);
    const FrameInfo first{1000, true, 2, 4096, true};
    const FrameInfo second{1040, false, 2, 9000, false};
    list.AddFrame(big.data(), 100000, first);
    list.AddFrame(big.data(), 10, second);

    std::vector<uint8_t> buffer(65536);
    int complete = -1;
    EXPECT_EQ(list.ReadFrame(buffer.data(), 65536, complete), 65536u);
    // A frame read in part stays in the list, so both frames still count, and Current already
    // describes it.
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(list.Current(), first);
    EXPECT_EQ(list.Count(), 2u);
    // The rest is 100000 - 65536 = 34464 bytes; this call completes the frame and thereby removes
    // it.
    EXPECT_EQ(list.ReadFrame(buffer.data() , 65536, complete), 100000u - 65536u);
    EXPECT_EQ(complete, 1);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 34464, big.begin() + 65536));
    EXPECT_EQ(list.Count(), 1u);

    EXPECT_EQ(list.ReadFrame(buffer.data(), 65536, complete), 10u);
    EXPECT_EQ(list.Current(), second);
    EXPECT_EQ(list.ReadFrame(buffer.data(), 65536, complete), 0u);
    // An empty list also reports complete as 1, so a caller has to look at the byte count to know
    // whether a frame came.
    EXPECT_EQ(complete, 1);
}

TEST(DataList, PrependedBytesComeBeforeTheUnreadRestAndPeekSeesThem)
{
    CDataList list;
    const uint8_t* at = nullptr;
    EXPECT_EQ(list.PeekFrame(at, 100), 0u);
    const std::vector<uint8_t> frame = Bytes(8, 10);
    list.AddFrame(frame.data(), 8, {});
    const uint8_t header[3] = {0xA, 0xB, 0xC};
    // The head now holds 3 + 8 = 11 bytes, so a peek at four sees the header and then the frame's
    // first byte, 10.
    list.PrependToHead(header, 3);
    EXPECT_EQ(list.PeekFrame(at, 4), 4u);
    EXPECT_EQ(at[0], 0xA);
    EXPECT_EQ(at[3], 10);

    uint8_t out[16] = {};
    int complete = 0;
    EXPECT_EQ(list.ReadFrame(out, 5, complete), 5u);
    // Five of the 11 bytes were read and peeking took none, so 6 are left, starting with 12. One
    // more byte in front makes 7.
    EXPECT_EQ(list.PeekFrame(at, 100), 6u);
    list.PrependToHead(header, 1);
    EXPECT_EQ(list.ReadFrame(out, 16, complete), 7u);
    EXPECT_EQ(out[0], 0xA);
    EXPECT_EQ(out[1], 12);
}

TEST(DataList, ClearDropsAFrameHalfRead)
{
    CDataList list;
    const std::vector<uint8_t> frame = Bytes(50, 0);
    list.AddFrame(frame.data(), 50, {});
    list.AddFrame(frame.data(), 50, {});
    uint8_t out[64];
    int complete = 0;
    list.ReadFrame(out, 20, complete);
    // Clear also has to forget the 20 bytes already read; otherwise the next frame would start in
    // its middle instead of at byte 0.
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    list.AddFrame(frame.data(), 50, {});
    EXPECT_EQ(list.ReadFrame(out, 64, complete), 50u);
    EXPECT_EQ(out[0], 0);
}

} // namespace
