// The read-ahead buffer against the file itself: reads that cross block
// boundaries, moves backwards and forwards, looks in place, large reads,
// the end of the file, and a file that changes under the buffer.

#include "Viewer/playback/QsfReadAhead.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ReadAheadFixture : public testing::Test {
protected:
    void SetUp() override
    {
        path = (qarn::test::MakeTempFolder("readahead") / "file.qsf").string();
        MakeFile(kFileSize);
    }
    void MakeFile(size_t size)
    {
        file.Close();
        bytes.clear();
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
        ASSERT_TRUE(qarn::test::WriteFile(path, bytes));
        ASSERT_EQ(file.Open(path), 1);
    }
    std::vector<uint8_t> Expected(size_t at, size_t count) const
    {
        const size_t end = std::min(at + count, bytes.size());
        return at >= end ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + end);
    }
    std::vector<uint8_t> ReadAt(QsfReadAhead& reader, uint64_t at, size_t count)
    {
        reader.Seek(at);
        std::vector<uint8_t> out(count);
        out.resize(reader.Read(out.data(), count));
        return out;
    }

    static constexpr size_t kFileSize = 1000;
    static constexpr size_t kBlock = 64;
    std::string bytes;
    std::string path;
    CRawFile file;
};

TEST_F(ReadAheadFixture, ReadsMatchTheFileWhereverTheyStart)
{
    QsfReadAhead reader(file, kBlock);
    struct Case {
        uint64_t at;
        size_t count;
    };
    // Forwards, across boundaries, backwards before the block, larger than a
    // block, into and past the end.
    const Case cases[] = {{0, 8},   {8, 60},  {60, 10},  {5, 3},   {500, 7}, {490, 30},
                          {100, 200}, {63, 1}, {64, 64}, {990, 20}, {1000, 4}, {2000, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAt(reader, c.at, c.count), Expected(c.at, c.count)) << c.at << "+" << c.count;
        EXPECT_EQ(reader.Position(), c.at + Expected(c.at, c.count).size()) << c.at << "+" << c.count;
    }
}

// Backward play's pattern: a group read forwards, then the group before it.
TEST_F(ReadAheadFixture, GroupsReadFromTheEndBackwards)
{
    QsfReadAhead reader(file, kBlock);
    for (uint64_t group = 960; group >= 40; group -= 40) {
        for (uint64_t at = group; at < group + 40; at += 8)
            ASSERT_EQ(ReadAt(reader, at, 8), Expected(at, 8)) << at;
        reader.Seek(group - 10); // a look that runs into the group just read
        const auto head = reader.Peek(20);
        ASSERT_EQ(std::vector<uint8_t>(head.begin(), head.end()), Expected(group - 10, 20)) << group;
    }
}

TEST_F(ReadAheadFixture, PeekLooksInPlaceAndSkipMoves)
{
    QsfReadAhead reader(file, kBlock);
    reader.Seek(60); // the look crosses the first block's end
    const auto head = reader.Peek(9);
    ASSERT_EQ(head.size(), 9u);
    EXPECT_EQ(std::vector<uint8_t>(head.begin(), head.end()), Expected(60, 9));
    EXPECT_EQ(reader.Position(), 60u);
    reader.Skip(9);
    EXPECT_EQ(ReadAt(reader, reader.Position(), 3), Expected(69, 3));
    reader.Seek(995);
    EXPECT_TRUE(reader.Peek(6).empty()) << "fewer bytes than asked for";
    EXPECT_EQ(reader.Peek(5).size(), 5u);
    EXPECT_TRUE(reader.Peek(kBlock + 1).empty()) << "larger than a block";
    EXPECT_TRUE(reader.Peek(0).empty());
}

// Blocks of several pages begin at a page of the file, keeping the bytes
// before the position: packets of many lengths read on through many blocks,
// groups read backwards, and looks that run past a block's end all give the
// file's bytes.
TEST_F(ReadAheadFixture, PagedBlocksGiveTheFileForwardsAndBackwards)
{
    MakeFile(200000);
    QsfReadAhead reader(file, 16384);
    const size_t lengths[] = {8, 4000, 1, 9000, 4096, 8191, 300, 7777};
    std::vector<uint64_t> starts;
    uint64_t at = 3;
    for (size_t n = 0; at < bytes.size(); ++n) {
        starts.push_back(at);
        const size_t length = lengths[n % std::size(lengths)];
        ASSERT_EQ(ReadAt(reader, at, 8), Expected(at, 8)) << at;
        const auto body = reader.Peek(length);
        if (at + 8 + length > bytes.size()) {
            EXPECT_TRUE(body.empty()) << at;
            break;
        }
        ASSERT_EQ(std::vector<uint8_t>(body.begin(), body.end()), Expected(at + 8, length)) << at;
        reader.Skip(length);
        at = reader.Position();
    }
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        reader.Seek(*start);
        const auto look = reader.Peek(5000);
        ASSERT_EQ(std::vector<uint8_t>(look.begin(), look.end()), Expected(*start, look.empty() ? 0 : 5000))
            << *start;
        ASSERT_EQ(ReadAt(reader, *start + 4990, 20), Expected(*start + 4990, 20)) << *start;
    }
}

TEST_F(ReadAheadFixture, DiscardReadsWhatTheFileHoldsNow)
{
    QsfReadAhead reader(file, kBlock);
    EXPECT_EQ(ReadAt(reader, 10, 4), Expected(10, 4));
    std::string changed = bytes;
    changed[12] = 'x';
    ASSERT_TRUE(qarn::test::WriteFile(path, changed));
    EXPECT_EQ(ReadAt(reader, 10, 4), Expected(10, 4)) << "still the buffered bytes";
    reader.Discard();
    bytes = changed;
    EXPECT_EQ(ReadAt(reader, 10, 4), Expected(10, 4));
}

// A small file gets a small block; when the recorder writes on, the block
// grows with the file, and reads stay whole.
TEST_F(ReadAheadFixture, BlockGrowsWithTheFile)
{
    QsfReadAhead reader(file, 16384);
    EXPECT_EQ(ReadAt(reader, 0, 100), Expected(0, 100));
    std::string longer = bytes;
    for (size_t i = 0; i < 9000; ++i)
        longer.push_back(static_cast<char>(i % 253));
    ASSERT_TRUE(qarn::test::WriteFile(path, longer));
    bytes = longer;
    EXPECT_EQ(ReadAt(reader, 50, 9900), Expected(50, 9900));
    reader.Seek(9990);
    EXPECT_EQ(reader.Peek(10).size(), 10u);
}

// The buffer reads on without moving the file; once the owner reopens the
// file (its position back at 0) and says so, the next block is read from
// where it belongs, not from where the file now stands.
TEST_F(ReadAheadFixture, ReopenedFileIsReadFromTheRightOffset)
{
    QsfReadAhead reader(file, kBlock);
    EXPECT_EQ(ReadAt(reader, 0, kBlock), Expected(0, kBlock));
    EXPECT_EQ(ReadAt(reader, kBlock, 10), Expected(kBlock, 10)); // the next block, no move
    file.Close();
    reader.Discard();
    ASSERT_EQ(file.Open(path), 1);
    EXPECT_EQ(ReadAt(reader, 2 * kBlock, 10), Expected(2 * kBlock, 10));
    EXPECT_EQ(ReadAt(reader, 3 * kBlock, 10), Expected(3 * kBlock, 10));
}

TEST_F(ReadAheadFixture, ClosedFileReadsNothing)
{
    QsfReadAhead reader(file, kBlock);
    file.Close();
    reader.Discard();
    EXPECT_TRUE(ReadAt(reader, 0, 4).empty());
    EXPECT_TRUE(reader.Peek(1).empty());
}

} // namespace
