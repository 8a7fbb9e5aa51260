// The frame queue: forward reading in pieces, the group-reversing slices of
// slow backward play, and the frame supply's read.

#include "Viewer/playback/FrameQueue.h"
#include "Viewer/playback/engine/SupplyRead.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qarn::engine::ChooseSupply;
using qarn::engine::ReadSupplyFrame;
using qarn::engine::SupplyChoice;

// A frame of `size` bytes whose bytes all carry its number.
void AddNumbered(CFrameQueue& queue, int number, bool key, int32_t size = 8)
{
    // The number is cut to one byte, so frames can be told apart only below 256. Times run 40
    // apart from 1000: frame 3 gets 1120.
    std::vector<uint8_t> bytes(static_cast<size_t>(size), static_cast<uint8_t>(number));
    queue.AddFrame(bytes.data(), size, 1000u + static_cast<uint32_t>(number) * 40u, key ? 1 : 0, 1);
}

// Adds groups of the given sizes, frames numbered on from 0.
void AddGroups(CFrameQueue& queue, const std::vector<int>& groups)
{
    // Runs on across groups while the key flag restarts with each: sizes 3 and 2 give frames 0 to
    // 4 with key frames 0 and 3.
    int number = 0;
    for (int frames : groups)
        for (int i = 0; i < frames; ++i, ++number)
            AddNumbered(queue, number, i == 0);
}

// One frame as the queue handed it over: its number and whether it is to be shown or only decoded.
struct Read {
    int frame;
    int display;
    bool operator==(const Read&) const = default;
};

// Reads backwards until the queue yields nothing; each frame read whole in
// pieces of `capacity` bytes.
std::vector<Read> ReadAllReverse(CFrameQueue& queue, bool force, int capacity = 64)
{
    std::vector<Read> reads;
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
    // The bound turns a queue that never runs dry into a failed comparison instead of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        FrameReadInfo info;
        const int n = queue.ReadReverse(buffer.data(), capacity, info, force);
        if (n == 0)
            break;
        // Only the first piece of a frame is recorded, so the list does not depend on the
        // capacity. Any piece would do to read the number, as all bytes of a frame are equal.
        if (info.newFrame)
            reads.push_back({buffer[0], info.display});
    }
    return reads;
}

// The expected reads of one pass: from the group's key frame up to last, with the frames before
// shownFrom decoded but not shown, since later frames build on them. Pass(7, 4) is frames 0 to 7
// with display 0 for 0 to 3 and 1 for 4 to 7.
std::vector<Read> Pass(int last, int shownFrom)
{
    std::vector<Read> reads;
    for (int i = 0; i <= last; ++i)
        reads.push_back({i, i >= shownFrom ? 1 : 0});
    return reads;
}

std::vector<Read> Join(std::initializer_list<std::vector<Read>> parts)
{
    std::vector<Read> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ReverseCase {
    const char* name;
    int groupSize;
    std::vector<Read> expected; // the reads of the head group
};

void PrintTo(const ReverseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReverseSlices : public ::testing::TestWithParam<ReverseCase> {};

// Slices are counted in fours from the key frame, so a remainder is shown first. Ten frames show 8
// and 9, then 4 to 7, then 0 to 3, and each pass starts again at frame 0.
TEST_P(ReverseSlices, EachPassShowsFourFramesEndingFourEarlier)
{
    const ReverseCase& c = GetParam();
    CFrameQueue queue;
    // Without force the head group is read only when another group follows it; the three extra
    // frames provide that and must stay queued.
    AddGroups(queue, {c.groupSize, 3});
    std::vector<Read> reads = ReadAllReverse(queue, false);
    EXPECT_EQ(reads, c.expected);
    // The second group waits for a third.
    EXPECT_EQ(queue.GetCount(), 3);
}

// The sizes cover remainders of two and one, one exact slice, and a group shorter than a slice.
INSTANTIATE_TEST_SUITE_P(Groups, ReverseSlices,
    ::testing::Values(ReverseCase{"Ten", 10, Join({Pass(9, 8), Pass(7, 4), Pass(3, 0)})},
        ReverseCase{"Five", 5, Join({Pass(4, 4), Pass(3, 0)})},
        ReverseCase{"Four", 4, Pass(3, 0)},
        ReverseCase{"One", 1, Pass(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameQueue, OneGroupWaitsUnlessForced)
{
    CFrameQueue queue;
    AddGroups(queue, {6});
    // The refused read must also leave the group intact, because the forced read below starts from
    // the same six frames.
    EXPECT_TRUE(ReadAllReverse(queue, false).empty());
    EXPECT_EQ(queue.GetCount(), 6);
    EXPECT_EQ(ReadAllReverse(queue, true), Join({Pass(5, 4), Pass(3, 0)}));
    EXPECT_EQ(queue.GetCount(), 0);
}

// Each 10-byte frame arrives as 4, 4 and 2 bytes. The slice position has to advance once per
// frame, not once per read, or a pass would end too early.
TEST(FrameQueue, FrameReadInPiecesKeepsItsSlice)
{
    CFrameQueue queue;
    int number = 0;
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < 10; ++i, ++number)
            AddNumbered(queue, number, i == 0, 10);
    // A buffer of 4 bytes takes three reads per frame.
    EXPECT_EQ(ReadAllReverse(queue, false, 4), Join({Pass(9, 8), Pass(7, 4), Pass(3, 0)}));
}

TEST(FrameQueue, ForwardReadInPiecesFlagsOnlyTheFirst)
{
    CFrameQueue queue;
    AddNumbered(queue, 1, true, 10);
    AddNumbered(queue, 2, false, 6);
    uint8_t buffer[6];
    struct Step {
        int bytes, newFrame, done, count;
    };
    // The 10-byte frame comes out as 6 and 4 bytes. It counts as queued until its last piece is
    // taken, so the count goes 2, 1, 0, and the 6-byte frame is both new and done in one read.
    const Step steps[] = {{6, 1, 0, 2}, {4, 0, 1, 1}, {6, 1, 1, 0}};
    for (const Step& step : steps) {
        FrameReadInfo info;
        EXPECT_EQ(queue.PopFrame(buffer, 6, info), step.bytes);
        EXPECT_EQ(info.newFrame, step.newFrame);
        EXPECT_EQ(info.done, step.done);
        EXPECT_EQ(queue.GetCount(), step.count);
    }
    FrameReadInfo info;
    info.time = 77;
    EXPECT_EQ(queue.PopFrame(buffer, 6, info), 0);
    EXPECT_EQ(info.time, 77u); // an empty queue touches no output
}

TEST(FrameQueue, AddsNothingForEmptyDataAndPeeksWithoutConsuming)
{
    CFrameQueue queue;
    queue.AddFrame(nullptr, 5, 0, 1, 1);
    uint8_t byte = 1;
    queue.AddFrame(&byte, 0, 0, 1, 1);
    EXPECT_EQ(queue.GetCount(), 0);
    // Starts non-null so that the check for nullptr proves the peek on an empty queue wrote the
    // pointer.
    const uint8_t* data = &byte;
    EXPECT_EQ(queue.PeekFrameBytes(data, 100), 0);
    EXPECT_EQ(data, nullptr);

    // Longer than the 128 bytes asked for, so the peek has to cap its result rather than return
    // the full 300.
    AddNumbered(queue, 3, true, 300);
    EXPECT_EQ(queue.PeekFrameBytes(data, 128), 128);
    EXPECT_EQ(data[0], 3);
    EXPECT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.CountHeadGroup(), 1);
}

TEST(FrameQueue, OwnedBlockIsQueuedWithoutCopy)
{
    CFrameQueue queue;
    QsfMediaBlock block;
    block.block = {9, 9, 1, 2, 3};
    block.dataOffset = 2;
    block.dataLength = 3;
    block.time = 5;
    block.keyFrame = true;
    // Taken before the move, while the block is still owned here. Moving a vector keeps its
    // storage, so finding the same address at the head shows that no bytes were copied.
    const uint8_t* where = block.block.data() + 2;
    queue.AddFrame(std::move(block));
    int32_t size = 0;
    EXPECT_EQ(queue.PeekHead(size), where);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(queue.GetCurrentKeyFlag(), 1);

    QsfMediaBlock bad;
    bad.block = {1, 2};
    bad.dataOffset = 1;
    bad.dataLength = 4; // runs past its block
    queue.AddFrame(std::move(bad));
    EXPECT_EQ(queue.GetCount(), 1);
}

// Frames 0 to 2 form the head group, 3 and 4 the tail. The flag is cleared on frame 4 alone, so
// after the drop frame 3 still has display 1 and frame 4 has 0.
TEST(FrameQueue, DropHeadGroupAndTailDisplay)
{
    CFrameQueue queue;
    AddGroups(queue, {3, 2});
    queue.SetTailDisplayFlag(0);
    queue.DropHeadGroup();
    EXPECT_EQ(queue.GetCount(), 2);
    uint8_t buffer[16];
    FrameReadInfo info;
    queue.PopFrame(buffer, 16, info);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(info.display, 1);
    queue.PopFrame(buffer, 16, info);
    EXPECT_EQ(info.display, 0);
}

struct ChoiceCase {
    bool maker;
    PlayMode mode;
    int speed;
    bool reverse;
};

// Reverse reading is expected for backward play at speeds 0 and 2 but not 3, and for single steps
// back even at speed 3. The maker's stream is read forwards in both backward modes, and the stamp
// depends on the stream alone.
TEST(FrameSupply, ChoosesReverseReadingByTheSitesOwnStream)
{
    const ChoiceCase cases[] = {
        {false, kPlayBackward, 0, true},     {false, kPlayBackward, 2, true},
        {false, kPlayBackward, 3, false},    {false, kPlayStepBackward, 3, true},
        {false, kPlayForward, 0, false},     {false, kPlayFastBackward, 0, false},
        {true, kPlayBackward, 0, false},     {true, kPlayStepBackward, 0, false},
    };
    for (const ChoiceCase& c : cases) {
        SupplyChoice choice = ChooseSupply(c.maker, c.mode, c.speed);
        EXPECT_EQ(choice.reverse, c.reverse) << c.maker << " " << c.mode << " " << c.speed;
        EXPECT_EQ(choice.appendStamp, c.maker);
    }
}

TEST(FrameSupply, AppendsTheTimeStampWhenThereIsRoom)
{
    struct Case {
        int32_t size;
        int capacity;
        bool stamped;
    };
    // The stamp takes four bytes after the ten of the frame, yet a capacity of 14 is refused: one
    // byte must remain beyond them, so 15 is the smallest that works.
    const Case cases[] = {{10, 15, true}, {10, 14, false}, {10, 12, false}};
    for (const Case& c : cases) {
        CFrameQueue queue;
        std::vector<uint8_t> bytes(static_cast<size_t>(c.size), 7);
        queue.AddFrame(bytes.data(), c.size, 0x11223344, 1, 1);
        std::vector<uint8_t> buffer(static_cast<size_t>(c.capacity), 0);
        auto read = ReadSupplyFrame(queue, buffer.data(), c.capacity, {false, true}, false);
        // The count leaves out the stamp: with room for it the result is still 10, not 14. Without
        // room the frame is delivered all the same.
        EXPECT_EQ(read.bytes, std::min(c.size, c.capacity));
        EXPECT_EQ(read.stampTooBig, !c.stamped);
        EXPECT_EQ(read.key, 1);
        if (c.stamped) {
            // The stamp is the frame's time, lowest byte first, directly behind the data: 0x44 at
            // offset 10 up to 0x11 at offset 13.
            EXPECT_EQ(buffer[10], 0x44);
            EXPECT_EQ(buffer[13], 0x11);
        }
    }
}

} // namespace
