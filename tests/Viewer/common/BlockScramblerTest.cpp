/*
 * Checks a block cipher that works in place on 8-byte blocks. Each test builds its own scrambler
 * and calls SetKey first, because encryption, the P words and IsSameKey all depend on the key it
 * stores. Expected values are either the original bytes after a round trip or words worked out by
 * hand.
 */
#include "Viewer/common/BlockScrambler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

const uint8_t kKey[4] = {0x01, 0x02, 0x03, 0x04};

TEST(BlockScrambler, EveryLengthRoundTripsAndKeepsTheTail)
{
    CBlockScrambler scrambler;
    ASSERT_EQ(scrambler.SetKey(4, kKey), 1);
    for (int length = 0; length <= 100; ++length) {
        std::vector<uint8_t> original(static_cast<size_t>(length));
        std::iota(original.begin(), original.end(), static_cast<uint8_t>(length));
        std::vector<uint8_t> buffer = original;
        scrambler.Encrypt(buffer.data(), length);
        // Rounds down to full blocks: length 13 gives 8, so the last 5 bytes must come through
        // Encrypt unchanged.
        const int whole = length / 8 * 8;
        // Below 8 bytes both ranges are empty and therefore equal, which would fail EXPECT_NE.
        if (whole > 0) {
            EXPECT_NE(std::vector<uint8_t>(buffer.begin(), buffer.begin() + whole),
                      std::vector<uint8_t>(original.begin(), original.begin() + whole));
        }
        EXPECT_TRUE(std::equal(buffer.begin() + whole, buffer.end(), original.begin() + whole));
        scrambler.Decrypt(buffer.data(), length);
        EXPECT_EQ(buffer, original) << "length " << length;
    }
}

TEST(BlockScrambler, FourByteKeyXorsEveryPWordAndZeroBlockShowsTheSwappedEnds)
{
    CBlockScrambler scrambler;
    ASSERT_EQ(scrambler.SetKey(4, kKey), 1);
    // Mixed P[0] = 0x243F6A88 ^ 0x01020304, mixed P[9] = 0x38D01377 ^ 0x01020304;
    // the refill leaves them swapped.
    EXPECT_EQ(scrambler.PArray()[0], 0x39D21073u);
    EXPECT_EQ(scrambler.PArray()[9], 0x253D698Cu);

    uint8_t block[8] = {};
    scrambler.Decrypt(block, 8);
    // P[0] then P[9], each low byte first: 0x39D21073 becomes 73 10 D2 39.
    const uint8_t expected[8] = {0x73, 0x10, 0xD2, 0x39, 0x8C, 0x69, 0x3D, 0x25};
    EXPECT_TRUE(std::equal(block, block + 8, expected));
}

TEST(BlockScrambler, LongKeysMixLikeTheirFirstFortyBytesButStayDistinct)
{
    std::vector<uint8_t> longKey(100);
    std::iota(longKey.begin(), longKey.end(), 1);
    CBlockScrambler full;
    CBlockScrambler cut;
    ASSERT_EQ(full.SetKey(100, longKey.data()), 1);
    ASSERT_EQ(cut.SetKey(40, longKey.data()), 1);
    // Ten 32-bit P words take up 40 key bytes, so bytes 41 to 100 leave them unchanged.
    EXPECT_TRUE(std::equal(full.PArray(), full.PArray() + 10, cut.PArray()));
    EXPECT_EQ(full.IsSameKey(100, longKey.data()), 1);
    EXPECT_EQ(full.IsSameKey(40, longKey.data()), 0);
    EXPECT_EQ(cut.IsSameKey(100, longKey.data()), 0);
}

TEST(BlockScrambler, EmptyKeyIsRefusedAndResetForgetsTheKey)
{
    CBlockScrambler scrambler;
    EXPECT_EQ(scrambler.IsSameKey(4, kKey), 0);
    ASSERT_EQ(scrambler.SetKey(4, kKey), 1);
    EXPECT_EQ(scrambler.IsSameKey(4, kKey), 1);
    EXPECT_EQ(scrambler.SetKey(0, kKey), 0);
    EXPECT_EQ(scrambler.SetKey(4, nullptr), 0);
    // A refused SetKey leaves the earlier key in place.
    EXPECT_EQ(scrambler.IsSameKey(4, kKey), 1);
    scrambler.Reset();
    EXPECT_EQ(scrambler.IsSameKey(4, kKey), 0);
    EXPECT_EQ(scrambler.IsSameKey(0, kKey), 0);
}

} // namespace
