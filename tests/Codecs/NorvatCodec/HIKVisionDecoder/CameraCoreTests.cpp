// The camera maker's H.264 path inside the library: chunk reading, and the
// session over a given library file (present or missing).

#include "CameraSessionHarness.h"

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CameraChunk.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/IH264Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

using namespace hiktest;
using namespace std::chrono_literals;

// The library decodes on a thread of its own: asks `decode` again until it
// hands back a picture, for at most ten seconds.
template <class Decode>
bool EventuallyHandsBackAPicture(Decode decode)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (decode() != CODEC_OK) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(CameraChunkTest, PictureSizeComesFromTheFileHeaderWhereverItSits)
{
    Bytes header = hikstream::FileHeader(0, 0);
    const Bytes size704x576 { 0xC0, 0x02, 0x40, 0x02 };
    std::copy(size704x576.begin(), size704x576.end(), header.begin() + 28);
    const Bytes marks = hikstream::RecorderBlock(40);
    const struct {
        const char* what;
        Bytes chunk;
        bool found;
    } cases[] = {
        { "header at the start", header, true },
        { "header 32 bytes in", Join({ Bytes(32, 0x11), header }), true },
        { "header 32 bytes in, behind a frame header", Join({ Bytes(32, 0x11), marks, header }), false },
        { "too short for the size", Bytes(header.begin(), header.begin() + 31), false },
        { "nothing", {}, false },
    };
    for (const auto& c : cases) {
        const auto size = ReadCameraPictureSize(c.chunk);
        ASSERT_EQ(size.has_value(), c.found) << c.what;
        if (size) {
            EXPECT_EQ(size->width, 704) << c.what;
            EXPECT_EQ(size->height, 576) << c.what;
        }
    }
}

TEST(CameraChunkTest, FrameHeaderSkipKeepsTheMarkerPair)
{
    const Bytes marks = hikstream::RecorderBlock(100);
    const Bytes data { 0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00 };
    const struct {
        Bytes chunk;
        size_t skip;
    } cases[] = {
        { Join({ marks, data }), 0 },
        { Join({ Bytes(12, 0x33), marks, data }), 12 },
        { Join({ Bytes(40, 0x33), marks, data }), 8 + 32 },
        { Join({ Bytes(48, 0x33), marks, data }), 8 }, // the marker pair lies beyond reach
        { Join({ Bytes(8, 0x22), Bytes(8, 0x22), Bytes(4, 0x00), marks, data }), 8 + 12 },
        { data, 0 },
        { Bytes(3, 0), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CameraFrameHeaderSkip(c.chunk), c.skip) << c.chunk.size() << " bytes";
}

class CameraCoreSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_stream = new TestStream(MakeTestStream(6)); }
    static void TearDownTestSuite() { delete s_stream; }

    CodecResult Initialize(IH264Decoder& session, ChunkFeed& feed)
    {
        return session.Initialize(s_stream->header.data(), static_cast<int32_t>(s_stream->header.size()), 0, 0,
                                  &m_format, &ChunkFeed::Read, &feed, m_output.Callback(), &m_output);
    }

    static TestStream* s_stream;
    VideoFormatInfo m_format {};
    PictureCollector m_output { 352, 288 };
};

TestStream* CameraCoreSessionTest::s_stream = nullptr;

TEST_F(CameraCoreSessionTest, MissingLibraryEndsThePassAtTheFirstFrame)
{
    IH264Decoder session("/nonexistent/libHikPlayM4.so");
    ChunkFeed feed(RecordedChunks(*s_stream, 21, 4000));
    ASSERT_EQ(Initialize(session, feed), CODEC_OK);
    EXPECT_EQ(session.BeginDecode(), CODEC_OK);
    EXPECT_EQ(feed.Reads(), 1);
    const CollectedOutput output = m_output.TakeAll();
    EXPECT_TRUE(output.pictures.empty());
    EXPECT_TRUE(output.sound.empty());

    DecodeRequest request { s_stream->header.data(), 40, nullptr, 0, 0, 0 };
    IH264Decoder direct("/nonexistent/libHikPlayM4.so");
    ASSERT_EQ(direct.DirectInit(), CODEC_OK);
    EXPECT_EQ(direct.Decode(&request), CODEC_FAILED);
}

TEST_F(CameraCoreSessionTest, AllHundredPortsInUseFailsLikeAMissingLibrary)
{
    std::vector<std::unique_ptr<IH264Decoder>> sessions;
    std::vector<std::unique_ptr<ChunkFeed>> feeds;
    const auto chunks = RecordedChunks(*s_stream, 22, 4000);
    // Each pass opens a port with the header chunk and ends after it.
    for (int i = 0; i < 101; ++i) {
        sessions.push_back(std::make_unique<IH264Decoder>(HIKPLAYM4_LIBRARY));
        feeds.push_back(std::make_unique<ChunkFeed>(std::vector<Bytes> { chunks[0] }));
        ASSERT_EQ(Initialize(*sessions.back(), *feeds.back()), CODEC_OK);
        EXPECT_EQ(sessions.back()->BeginDecode(), CODEC_OK);
    }
    // The 101st found no port: its pass ended at its first frame without reading on.
    EXPECT_EQ(feeds[99]->Reads(), 2);
    EXPECT_EQ(feeds[100]->Reads(), 1);
    sessions.front().reset();
    ChunkFeed again({ chunks[0] });
    IH264Decoder late(HIKPLAYM4_LIBRARY);
    ASSERT_EQ(Initialize(late, again), CODEC_OK);
    EXPECT_EQ(late.BeginDecode(), CODEC_OK);
    EXPECT_EQ(again.Reads(), 2) << "a closed session's port is free again";
}

// A frame that fills the read buffer leaves no room for its time stamp: the
// stamp is then taken from the next frame, not read past the buffer.
TEST_F(CameraCoreSessionTest, TimeStampOfAFrameThatFillsTheBufferIsNotRead)
{
    IH264Decoder session(HIKPLAYM4_LIBRARY);
    // First a frame of filler that fills the whole buffer, then the recording without its header.
    struct FullFirst {
        ChunkFeed feed;
        bool first = true;
        static int32_t Read(uint8_t* buffer, int32_t size, int32_t* info, void* user)
        {
            auto* self = static_cast<FullFirst*>(user);
            if (!std::exchange(self->first, false))
                return ChunkFeed::Read(buffer, size, info, &self->feed);
            std::fill_n(buffer, size, uint8_t { 0xFF });
            return size;
        }
    };
    auto chunks = RecordedChunks(*s_stream, 23, 3000);
    FullFirst feed { ChunkFeed(chunks) };
    ChunkFeed::Read(std::vector<uint8_t>(100).data(), 100, nullptr, &feed.feed); // the header is not fed
    ASSERT_EQ(session.Initialize(s_stream->header.data(), 40, 0, 0, &m_format, &FullFirst::Read, &feed,
                                 m_output.Callback(), &m_output),
              CODEC_OK);
    EXPECT_EQ(session.BeginDecode(), CODEC_OK);
    ASSERT_TRUE(m_output.WaitFor(s_stream->pictures.size()));
    std::this_thread::sleep_for(300ms);
    const auto pictures = m_output.Take();
    ASSERT_EQ(pictures.size(), s_stream->pictures.size());
    EXPECT_EQ(pictures[0].timestamp, kFirstStamp + 1 + s_stream->timesMs[0]) << "stamp of the second chunk";
}

TEST_F(CameraCoreSessionTest, DirectDecodeHandsBackPicturesAt704By576)
{
    IH264Decoder session(HIKPLAYM4_LIBRARY);
    ASSERT_EQ(session.DirectInit(), CODEC_OK);
    std::vector<uint8_t> picture(704 * 576 * 3 / 2);
    int decoded = 0;
    for (const Bytes& chunk : RecordedChunks(*s_stream, 24, 1500)) {
        DecodeRequest request { chunk.data(), static_cast<int32_t>(chunk.size()), picture.data(), 0, 0,
                                static_cast<int32_t>(picture.size()) };
        if (session.Decode(&request) == CODEC_OK) {
            ++decoded;
            EXPECT_EQ(request.outSize, 608256);
        }
        std::this_thread::sleep_for(5ms);
    }
    // On a loaded machine the pictures may all come after the last chunk.
    const Bytes empty = hikstream::VideoPack({}, 1040, false);
    EXPECT_TRUE(decoded > 0 || EventuallyHandsBackAPicture([&] {
        DecodeRequest request { empty.data(), static_cast<int32_t>(empty.size()), picture.data(), 0, 0,
                                static_cast<int32_t>(picture.size()) };
        const int result = session.Decode(&request);
        if (result == CODEC_OK) {
            EXPECT_EQ(request.outSize, 608256);
        }
        return result;
    }));
    DecodeRequest tooSmall { s_stream->header.data(), 40, picture.data(), 0, 0, 608255 };
    EXPECT_EQ(session.Decode(&tooSmall), CODEC_FAILED);
}

// The library's sound arrives between pictures; Decode still hands back the
// last picture, not the sound in its place.
TEST_F(CameraCoreSessionTest, DirectDecodeKeepsTheLastPictureWhenSoundFollowsIt)
{
    IH264Decoder session(HIKPLAYM4_LIBRARY);
    ASSERT_EQ(session.DirectInit(), CODEC_OK);
    std::vector<uint8_t> picture(704 * 576 * 3 / 2);
    const auto decode = [&](const Bytes& chunk) {
        DecodeRequest request { chunk.data(), static_cast<int32_t>(chunk.size()), picture.data(), 0, 0,
                                static_cast<int32_t>(picture.size()) };
        return session.Decode(&request);
    };
    for (const Bytes& chunk : RecordedChunks(*s_stream, 25, 4000))
        decode(chunk);
    // The library gives out its last picture.
    ASSERT_TRUE(EventuallyHandsBackAPicture([&] { return decode(hikstream::VideoPack({}, 1040, false)); }));
    ASSERT_EQ(decode(hikstream::AudioPack(s_stream->soundPacks.back(), 1000)), CODEC_OK);
    std::this_thread::sleep_for(300ms); // and the sound after it
    EXPECT_EQ(decode(hikstream::VideoPack({}, 1040, false)), CODEC_OK);
}

} // namespace
