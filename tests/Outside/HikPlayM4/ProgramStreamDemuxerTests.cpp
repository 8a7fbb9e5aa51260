/*
 * Checks that the demultiplexer gives back exactly the video, sound and times that went into a
 * generated stream, however the input is cut, and that the prefix stripper removes only whole
 * prefixes. Each demultiplexer test builds or borrows a byte stream, cuts it into pieces, runs
 * them through a fresh demultiplexer and compares what was collected with the parts the stream was
 * made from. The generated stream is encoded once and shared by those tests, while the prefix test
 * builds its own short inputs.
 */
#include "HikTestStream.h"

#include "Outside/HikPlayM4/InputPrefix.h"
#include "Outside/HikPlayM4/ProgramStreamDemuxer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using hiktest::Bytes;

// A time is stored only when the callback brings one, so the time lists can be shorter than the
// number of callbacks.
struct Demuxed {
    Bytes video;
    std::vector<int64_t> pts;
    Bytes sound;
    std::vector<int64_t> soundPts;
};

// Nothing is called after the last Push, so a test that expects the whole payload also demands
// that the final packet comes out without a flush.
Demuxed Demux(const std::vector<Bytes>& pieces)
{
    using Payload = hikplay::ProgramStreamDemuxer::Payload;
    hikplay::ProgramStreamDemuxer demuxer;
    Demuxed out;
    for (const Bytes& piece : pieces) {
        demuxer.Push(piece, [&](Payload kind, std::span<const uint8_t> bytes, std::optional<int64_t> pts) {
            // Any kind other than Video lands in the sound, so a wrongly labelled payload shows up
            // as a mismatch there.
            Bytes& to = kind == Payload::Video ? out.video : out.sound;
            to.insert(to.end(), bytes.begin(), bytes.end());
            if (pts)
                (kind == Payload::Video ? out.pts : out.soundPts).push_back(*pts);
        });
    }
    return out;
}

// `size` must not be 0, or the loop would never advance. The last piece may be shorter: 10 bytes
// cut every 4 give pieces of 4, 4 and 2.
std::vector<Bytes> CutEvery(const Bytes& bytes, size_t size)
{
    std::vector<Bytes> pieces;
    for (size_t offset = 0; offset < bytes.size(); offset += size)
        pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), offset + size)));
    return pieces;
}

Bytes Concatenated(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The stream is made once because encoding is the slow part. Tests share it and must only read it.
// Its 8 pictures carry two audio packs, timed at 0 and 120 ms.
class ProgramStreamDemuxerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_stream = new hiktest::TestStream(hiktest::MakeTestStream(8)); }
    static void TearDownTestSuite() { delete s_stream; }

    // Presentation times count a 90 kHz clock, so 40 ms becomes 3,600. Widening first matters: in
    // 32 bits the product would wrap after about 13 hours.
    static std::vector<int64_t> Pts(const std::vector<uint32_t>& timesMs)
    {
        std::vector<int64_t> pts;
        for (uint32_t ms : timesMs)
            pts.push_back(int64_t { ms } * 90);
        return pts;
    }

    static hiktest::TestStream* s_stream;
};

hiktest::TestStream* ProgramStreamDemuxerTest::s_stream = nullptr;

TEST_F(ProgramStreamDemuxerTest, VideoAndSoundComeOutWholeWhereverTheStreamIsCut)
{
    // A failed encoder leaves these empty, and comparing nothing with nothing would pass.
    ASSERT_FALSE(s_stream->annexB.empty());
    ASSERT_FALSE(s_stream->soundPacks.empty());
    const Bytes expected = Concatenated(s_stream->annexB);
    const Bytes expectedSound = Concatenated(s_stream->soundPacks);
    // With pieces of 1 byte every start code and header field is split between pushes; with the
    // largest size, a body under 1,000,000 bytes arrives in a single push.
    for (size_t size : { 1u, 2u, 3u, 5u, 13u, 188u, 4096u, 1000000u }) {
        const Demuxed out = Demux(CutEvery(s_stream->body, size));
        EXPECT_EQ(out.video, expected) << "pieces of " << size;
        EXPECT_EQ(out.pts, Pts(s_stream->timesMs)) << "pieces of " << size;
        EXPECT_EQ(out.sound, expectedSound) << "pieces of " << size;
        EXPECT_EQ(out.soundPts, Pts(s_stream->soundTimesMs)) << "pieces of " << size;
    }
}

TEST_F(ProgramStreamDemuxerTest, LeadingBytesAndGarbageBetweenPacksAreSkipped)
{
    Bytes stream = s_stream->header; // an unstripped file header
    // A run of 0xFF can't contain the start-code prefix 00 00 01, so it can't be taken for a
    // packet.
    const Bytes garbage(37, 0xFF);
    for (size_t frame = 0; frame < s_stream->annexB.size(); ++frame) {
        const Bytes pack = hikstream::VideoPack(s_stream->annexB[frame], s_stream->timesMs[frame], frame == 0);
        stream.insert(stream.end(), pack.begin(), pack.end());
        stream.insert(stream.end(), garbage.begin(), garbage.end());
    }
    EXPECT_EQ(Demux(CutEvery(stream, 7)).video, Concatenated(s_stream->annexB));
}

TEST_F(ProgramStreamDemuxerTest, DamagedVideoPacketIsDroppedAndTheRestKept)
{
    Bytes damaged = hikstream::VideoPack(s_stream->annexB[0], 0, true);
    // The first video packet no longer has an MPEG-2 packet header.
    const std::array<uint8_t, 4> videoStart { 0, 0, 1, 0xE0 };
    const auto pes = std::search(damaged.begin(), damaged.end(), videoStart.begin(), videoStart.end());
    ASSERT_NE(pes, damaged.end());
    // Start code and length fill bytes 0 to 5, and an MPEG-2 header begins at byte 6 with the top
    // bits 10. Zero clears them.
    pes[6] = 0x00;
    Bytes stream = damaged;
    const Bytes next = hikstream::VideoPack(s_stream->annexB[1], 40, false);
    stream.insert(stream.end(), next.begin(), next.end());
    const Demuxed out = Demux(CutEvery(stream, 100));
    // Only the second pack's time, 3,600, may arrive; the damaged packet must not deliver its own.
    EXPECT_EQ(out.pts, std::vector<int64_t> { 40 * 90 });
    // Just the tail is compared, so bytes from other packets of the first picture may stand before
    // it.
    EXPECT_EQ(Bytes(out.video.end() - static_cast<std::ptrdiff_t>(s_stream->annexB[1].size()), out.video.end()),
              s_stream->annexB[1]);
}

TEST_F(ProgramStreamDemuxerTest, AnnexBWithoutProgramStreamPassesThrough)
{
    const Bytes raw = Concatenated(s_stream->annexB);
    // The two bytes ahead of the first start code must vanish, while all that follows comes out
    // unchanged. Raw Annex B carries no times, hence the empty lists.
    Bytes withJunk { 0x12, 0x34 };
    withJunk.insert(withJunk.end(), raw.begin(), raw.end());
    const Demuxed out = Demux(CutEvery(withJunk, 3));
    EXPECT_EQ(out.video, raw);
    EXPECT_TRUE(out.pts.empty());
    EXPECT_TRUE(out.sound.empty());
}

// A prefix is removed only when complete: 10 bytes of a block or 39 of the 40 header bytes come
// back as they were. When both are present the block stands first, and it goes even though its
// size of 5 doesn't cover the header behind it.
TEST(InputPrefixTest, RecorderBlockAndFileHeaderAreStrippedFromTheFront)
{
    const Bytes block = hikstream::RecorderBlock(5);
    const Bytes header = hikstream::FileHeader(352, 288);
    const Bytes data { 0, 0, 1, 0xBA, 0x44 };
    const auto join = [](std::initializer_list<Bytes> parts) { return Concatenated(parts); };
    const struct {
        Bytes input;
        Bytes expected;
    } cases[] = {
        { join({ block, data }), data },
        { join({ header, data }), data },
        { join({ block, header, data }), data },
        { data, data },
        { Bytes(block.begin(), block.begin() + 10), Bytes(block.begin(), block.begin() + 10) },
        { Bytes(header.begin(), header.begin() + 39), Bytes(header.begin(), header.begin() + 39) },
    };
    for (const auto& c : cases) {
        const auto out = hikplay::StripInputPrefix(c.input);
        EXPECT_EQ(Bytes(out.begin(), out.end()), c.expected);
    }
}

} // namespace
