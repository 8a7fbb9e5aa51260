/*
 * Checks RenderBuffer, a queue of byte chunks that each carry a number. Peeking and reading leave
 * a chunk in the queue: Read hands out the head in pieces and flags the last one, and the consumer
 * then removes the chunk with DropHead. Positions count from 1, and a peek outside the queue
 * yields nothing but a trace line, which the fixture collects. The final test runs this
 * read-and-drop cycle against a second thread that appends.
 */
#include "Viewer/display/RenderBuffer.h"

#include "Viewer/display/DisplayTrace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_trace;

class RenderBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_trace.clear();
        // Each line is copied into a string, so the pointer need not stay valid after the call.
        SetDisplayTraceSink([](const char* line) { g_trace.emplace_back(line); });
    }
    void TearDown() override { SetDisplayTraceSink(nullptr); }

    void Append(const std::string& text, std::uint32_t value)
    {
        // The texts are mostly temporaries that are gone once the statement ends, so later reads
        // count on the buffer keeping its own copy. The length leaves out the terminator.
        m_buffer.Append(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()),
                        value);
    }

    static std::string Text(const std::uint8_t* data, std::uint32_t length)
    {
        // Keeps a null pointer apart from an empty piece, which would otherwise both look like an
        // empty string.
        return data ? std::string(reinterpret_cast<const char*>(data), length) : std::string("<null>");
    }

    RenderBuffer m_buffer{"AudioRenderBuffer"};
};

TEST_F(RenderBufferTest, PeeksByPositionAndTracesPositionsPastTheEnd)
{
    Append("first", 10);
    Append("second", 20);
    Append("third", 30);
    const std::uint8_t* data = nullptr;
    std::uint32_t value = 0;
    EXPECT_EQ(Text(data, m_buffer.PeekHead(&data, &value)), "first");
    EXPECT_EQ(value, 10u);
    EXPECT_EQ(Text(data, m_buffer.PeekAt(&data, &value, 2)), "second");
    EXPECT_EQ(value, 20u);
    // Position 5 of 3 returns length 0 and also resets the data pointer, so a caller cannot go on
    // using the chunk from its previous peek.
    EXPECT_EQ(m_buffer.PeekAt(&data, &value, 5), 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(m_buffer.PeekAt(&data, &value, 0), 0u);
    // Position 0 is treated like one past the end, and the valid peeks before left no line.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"the list count is:3 & requested count is:5",
                                                 "the list count is:3 & requested count is:0"}));
    EXPECT_EQ(m_buffer.GetCount(), 3);
}

// Ten bytes in pieces of at most four come as 4, 4 and 2; the chunk's number is repeated with each
// piece.
TEST_F(RenderBufferTest, ReadsAChunkPieceByPieceWithoutRemovingIt)
{
    Append("0123456789", 7);
    Append("abc", 8);
    const std::uint8_t* piece = nullptr;
    std::uint32_t value = 0;
    int isLast = -1;
    std::vector<std::string> pieces;
    std::vector<int> lasts;
    for (int i = 0; i < 3; ++i) {
        pieces.push_back(Text(piece, m_buffer.Read(&piece, 4, &value, &isLast)));
        lasts.push_back(isLast);
        EXPECT_EQ(value, 7u);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"0123", "4567", "89"}));
    EXPECT_EQ(lasts, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m_buffer.GetCount(), 2);
    // After the last piece the reading position goes back to the start, so a consumer that forgets
    // to drop the chunk would read it again and again.
    EXPECT_EQ(Text(piece, m_buffer.Read(&piece, 4, &value, &isLast)), "0123") << "the head again";

    m_buffer.Clear();
    EXPECT_EQ(m_buffer.GetCount(), 0);
    EXPECT_EQ(m_buffer.Read(&piece, 4, &value, &isLast), 0u);
}

// A length of 0 alone does not mean that the queue is empty. The last-piece flag is what lets a
// consumer drop the empty chunk and reach the one behind it.
TEST_F(RenderBufferTest, AnEmptyChunkIsItsOwnLastPieceSoTheConsumerDropsIt)
{
    m_buffer.Append(nullptr, 0, 5);
    Append("next", 6);
    const std::uint8_t* piece = nullptr;
    std::uint32_t value = 0;
    int isLast = -1;
    EXPECT_EQ(m_buffer.Read(&piece, 4, &value, &isLast), 0u);
    EXPECT_EQ(isLast, 1);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(m_buffer.DropHead(), 1);
    EXPECT_EQ(Text(piece, m_buffer.Read(&piece, 4, &value, &isLast)), "next");
    EXPECT_EQ(value, 6u);
}

TEST_F(RenderBufferTest, ReadsAndDropsAtAPosition)
{
    Append("one", 1);
    Append("two", 2);
    Append("three", 3);
    const std::uint8_t* piece = nullptr;
    std::uint32_t value = 0;
    int isLast = 0;
    EXPECT_EQ(Text(piece, m_buffer.ReadAt(&piece, 100, &value, &isLast, 3)), "three");
    EXPECT_EQ(isLast, 1);
    // Removes "two", so "three" moves up to position 2. Positions 0 and 9 are outside the queue
    // and remove nothing.
    m_buffer.DropAt(2);
    m_buffer.DropAt(0);
    m_buffer.DropAt(9);
    EXPECT_EQ(m_buffer.GetCount(), 2);
    EXPECT_EQ(Text(piece, m_buffer.PeekAt(&piece, &value, 2)), "three");
    EXPECT_EQ(m_buffer.DropHead(), 1);
    EXPECT_EQ(m_buffer.DropHead(), 1);
    EXPECT_EQ(m_buffer.DropHead(), 0) << "empty";
}

// Four bytes of the head have been read when it is dropped. If that offset were carried over, the
// four bytes of "next" would be skipped altogether.
TEST_F(RenderBufferTest, DroppingTheChunkBeingReadStartsTheNextOneAfresh)
{
    Append("0123456789", 1);
    Append("next", 2);
    const std::uint8_t* piece = nullptr;
    std::uint32_t value = 0;
    int isLast = 0;
    m_buffer.Read(&piece, 4, &value, &isLast);
    ASSERT_EQ(isLast, 0);
    m_buffer.DropHead();
    EXPECT_EQ(Text(piece, m_buffer.Read(&piece, 4, &value, &isLast)), "next");
    EXPECT_EQ(value, 2u);
}

TEST_F(RenderBufferTest, OneThreadAppendsWhileAnotherReadsAndDropsInOrder)
{
    constexpr std::uint32_t kChunks = 2000;
    // Each chunk is its number written out, one to four digits, so none is empty and the consumer
    // may take length 0 to mean that nothing has arrived yet.
    auto producer = std::async(std::launch::async, [this] {
        for (std::uint32_t i = 0; i < kChunks; ++i)
            Append(std::to_string(i), i);
    });
    auto consumer = std::async(std::launch::async, [this] {
        std::uint32_t expected = 0;
        while (expected < kChunks) {
            const std::uint8_t* piece = nullptr;
            std::uint32_t value = 0;
            int isLast = 0;
            // Pieces of one byte make chunks from 10 upwards take several reads, so appends can
            // fall in the middle of a chunk being read.
            const std::uint32_t length = m_buffer.Read(&piece, 1, &value, &isLast);
            if (length == 0) {
                std::this_thread::yield();
                continue;
            }
            if (value != expected)
                return false;
            if (isLast) {
                // This thread alone removes chunks, so the head it drops is the one it has just
                // finished reading.
                m_buffer.DropHead();
                ++expected;
            }
        }
        return true;
    });
    ASSERT_EQ(consumer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "watchdog";
    // Waits for the producer to end, and rethrows anything it threw, before the count is taken.
    producer.get();
    EXPECT_TRUE(consumer.get());
    EXPECT_EQ(m_buffer.GetCount(), 0);
}

} // namespace
