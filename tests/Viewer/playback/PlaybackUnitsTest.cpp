// Small units of playback: times of day, stream commands, the packet queue.

#include "Viewer/playback/PacketQueue.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/StreamCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SlotTime, ComposeAndSplitWithCarries)
{
    SlotTime value = 0;
    ComposeTimeMs(1, 30, 0, 0, 1, value);
    EXPECT_EQ(value, 31800000u);
    struct Case {
        SlotTime value;
        int hour, minute, second, ms, repeated;
    };
    const Case cases[] = {
        {31800000u, 1, 30, 0, 0, 1},
        {2u * 10000000 + 3600000, 2, 0, 0, 0, 0},
        {46u * 10000000 + 3599999 + 1, 0, 0, 0, 0, 0},
        {3u * 10000000 + 61234, 1, 1, 1, 234, 1},
        // One hour and 59 minutes added: still one hour carried, not two.
        {2u * 10000000 + 119 * 60000 + 5000, 2, 59, 5, 0, 0},
        {0u + 120 * 60000, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int h, m, s, ms, r;
        SplitTimeValue(c.value, h, m, s, ms, r);
        EXPECT_EQ(std::vector<int>({h, m, s, ms, r}), std::vector<int>({c.hour, c.minute, c.second, c.ms, c.repeated}))
            << c.value;
    }
}

// Distances and moves of play clocks across the change of the hour: the
// last picture of a recording that ran into the next hour keeps its start's
// hour slot (09:60:00), the next recording's first lies in the next slot.
TEST(SlotTime, SpanAndMoveAcrossTheHour)
{
    const auto at = [](int hour, int minute, int second, int ms, int repeated = 0) {
        SlotTime value = 0;
        ComposeTimeMs(hour, minute, second, ms, repeated, value);
        return value;
    };
    const SlotTime nineSixty = at(9, 55, 0, 0) + 300000; // 10:00:00 of a recording from 09:55
    struct Span {
        SlotTime to, from;
        int64_t ms;
    };
    const Span spans[] = {
        {at(9, 1, 2, 500), at(9, 1, 0, 0), 2500},
        {at(9, 1, 0, 0), at(9, 1, 2, 500), -2500},
        {at(10, 0, 1, 0), nineSixty, 1000},
        {nineSixty, at(10, 0, 1, 0), -1000},
        {at(10, 0, 0, 10), at(9, 59, 59, 990), 20},
        {at(9, 59, 59, 990), at(10, 0, 0, 10), -20},
        {at(12, 0, 0, 0), at(9, 0, 0, 0), 3 * 3600000},
        // The repeated run of an hour follows its first run, and the next
        // hour follows the repeated run.
        {at(2, 0, 0, 0, 1), at(2, 59, 59, 0), 1000},
        {at(3, 0, 0, 0), at(2, 59, 59, 0, 1), 1000},
    };
    for (const Span& c : spans)
        EXPECT_EQ(SlotSpan(c.to, c.from), c.ms) << c.to << " from " << c.from;

    struct Move {
        SlotTime value;
        int32_t ms;
        SlotTime expected;
    };
    const Move moves[] = {
        {at(9, 1, 0, 0), 15, at(9, 1, 0, 15)},
        {at(9, 1, 0, 0), -15, at(9, 0, 59, 985)},
        // Back past the hour's start into the hour before.
        {at(10, 0, 0, 5), -15, at(9, 59, 59, 990)},
        {at(10, 0, 0, 500), -2000, at(9, 59, 58, 500)},
        {at(2, 0, 0, 5, 1), -15, at(2, 59, 59, 990)},
        // Forwards a clock stays in its slot, as the pictures of its
        // recording do.
        {nineSixty, 15, nineSixty + 15},
        {at(0, 0, 0, 5), -15, 0},
    };
    for (const Move& c : moves)
        EXPECT_EQ(SlotMove(c.value, c.ms), c.expected) << c.value << " by " << c.ms;
}

TEST(StreamCommand, EncodingsOfTheTable)
{
    StreamCommandBuilder builder;
    const uint8_t* bytes = nullptr;
    int length = 0;
    const uint8_t step[5] = {0x90, 0x5F, 0x01, 0x00, 1}; // 90000, forwards
    builder.Build(streamcmd::kStep, step, bytes, length);
    const std::vector<uint8_t> expected = {0, 6, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1, 0x5F, 0x90, 1};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), expected);

    builder.Build(streamcmd::kStart, step, bytes, length);
    EXPECT_EQ(length, -1);
    builder.Build(streamcmd::kStart, nullptr, bytes, length);
    EXPECT_EQ(length, 12);
    builder.Build(0x12345, nullptr, bytes, length);
    EXPECT_EQ(length, -1);

    uint8_t open[0x48] = {'a', 'b', 'c'};
    open[0x40] = 7;
    builder.Build(0x60001, open, bytes, length);
    ASSERT_EQ(length, 12 + 11);
    EXPECT_EQ(bytes[12 + 1], 4);
    EXPECT_EQ(bytes[12 + 5], 0);
    EXPECT_EQ(bytes[12 + 6], 7);
}

TEST(StreamCommand, DecodingRefusesPayloadsPastTheBytes)
{
    const uint8_t shortHead[8] = {};
    StreamCommandView view;
    EXPECT_FALSE(DecodeStreamCommand(shortHead, sizeof shortHead, view));
    const uint8_t lying[13] = {0, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 1};
    EXPECT_FALSE(DecodeStreamCommand(lying, sizeof lying, view));
    const uint8_t seek[16] = {0, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0};
    ASSERT_TRUE(DecodeStreamCommand(seek, sizeof seek, view));
    EXPECT_EQ(view.PayloadU32(0), 256u);
    EXPECT_EQ(view.PayloadU8(9), 0);
}

TEST(PacketQueue, ClearEmptiesAndToleratesEmpty)
{
    CPacketQueue queue;
    queue.Clear();
    const uint8_t bytes[3] = {1, 2, 3};
    queue.Add(bytes, 3, 7);
    queue.Add(bytes, 2, 8);
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Head().data.size(), 3u);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
}

} // namespace
