// The camera maker's H.264 path end to end: through libNorvatCodec.so's
// exports, a kind-5 session and the playback library beside it.

#include "CameraSessionHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace {

using namespace hiktest;
using namespace std::chrono_literals;

// All tests share one stream, built once, while each gets its own handle and collector. A test
// that closes its handle itself must first set m_handle to null, or TearDown closes it a second
// time.
class CameraSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_stream = new TestStream(MakeTestStream(15)); }
    static void TearDownTestSuite() { delete s_stream; }

    void SetUp() override
    {
        // With no source pictures, waiting for all of them would succeed at once and the tests
        // would prove nothing.
        ASSERT_FALSE(s_stream->pictures.empty());
        m_handle = NorvatCodecWrapper_Create(kCameraGuid);
        ASSERT_NE(m_handle, nullptr);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, so the handle may still be null here.
        if (m_handle) {
            EXPECT_EQ(NorvatCodecWrapper_Close(m_handle), 0);
        }
    }

    int32_t Initialize(ChunkFeed& feed)
    {
        // The header goes in here to give the picture size, and the feed then hands it over again
        // as its first chunk.
        return NorvatCodecWrapper_Initialize(m_handle, s_stream->header.data(),
                                             static_cast<int32_t>(s_stream->header.size()), 0, 0, &m_format,
                                             &ChunkFeed::Read, &feed, m_output.Callback(), &m_output);
    }

    static TestStream* s_stream;
    NorvatCodecWrapper* m_handle = nullptr;
    VideoFormatInfo m_format {};
    // Must match the size of the stream's pictures, because OnFrame copies that many bytes from
    // the planes.
    PictureCollector m_output { 352, 288 };
};

TestStream* CameraSessionTest::s_stream = nullptr;

TEST_F(CameraSessionTest, RecordedStreamCutAnywhereDecodesToEveryPictureAndItsSoundWithTheirTimes)
{
    // Starts at a value that is no expected kind, so a call that leaves it unwritten fails the
    // check below.
    int32_t kind = -1;
    ASSERT_EQ(NorvatCodecWrapper_GetCompressionType(m_handle, &kind), 0);
    EXPECT_EQ(kind, NORVATCODEC_KIND_CAMERA_H264);
    ChunkFeed feed(RecordedChunks(*s_stream, 11, 3000));
    ASSERT_EQ(Initialize(feed), 0);
    EXPECT_EQ(m_format.width, 352);
    EXPECT_EQ(m_format.height, 288);
    EXPECT_EQ(m_format.chromaWidth, 176);
    EXPECT_EQ(m_format.chromaHeight, 144);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 0);
    // BeginDecode can return before the last output has been delivered, hence the wait.
    ASSERT_TRUE(m_output.WaitFor(s_stream->pictures.size(), s_stream->soundPacks.size()));
    // WaitFor is content with at least the expected counts. The pause lets any surplus output
    // arrive, so that the exact counts checked below would catch it.
    std::this_thread::sleep_for(300ms);
    const CollectedOutput output = m_output.TakeAll();
    ExpectWholeStream(*s_stream, output);
    ExpectWholeSound(*s_stream, output);
}

TEST_F(CameraSessionTest, ClearBufferRestartsTheNumbering)
{
    ChunkFeed feed(RecordedChunks(*s_stream, 12, 800));
    ASSERT_EQ(Initialize(feed), 0);
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 0);
    ASSERT_TRUE(m_output.WaitFor(s_stream->pictures.size()));
    std::this_thread::sleep_for(300ms);
    // Drops the first pass and sets the arrival count back, so the second pass is compared from 1
    // again.
    m_output.TakeAll();

    EXPECT_EQ(NorvatCodecWrapper_ClearBuffer(m_handle), 0);
    // Without this the feed is still at its end and the second pass would read nothing. It goes
    // back to index 0, so the header is read again and the stamps start at kFirstStamp as before.
    feed.Restart();
    ASSERT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 0);
    ASSERT_TRUE(m_output.WaitFor(s_stream->pictures.size()));
    std::this_thread::sleep_for(300ms);
    ExpectWholeStream(*s_stream, m_output.TakeAll());
}

TEST_F(CameraSessionTest, CloseFromAnotherThreadDuringAPassReturnsPromptly)
{
    // The feed repeats so that the pass cannot run out of chunks by itself and Close really meets
    // a running one. It is declared before the futures because those, coming from std::async, wait
    // for their threads when destroyed, while the feed still exists.
    ChunkFeed feed(RecordedChunks(*s_stream, 13, 2000), true);
    ASSERT_EQ(Initialize(feed), 0);
    auto pass = std::async(std::launch::async, [&] { return NorvatCodecWrapper_BeginDecode(m_handle); });
    ASSERT_TRUE(m_output.WaitFor(20));
    // Takes the handle away from the fixture, so TearDown does not close it again.
    auto close = std::async(std::launch::async, [handle = std::exchange(m_handle, nullptr)] {
        return NorvatCodecWrapper_Close(handle);
    });
    ASSERT_EQ(close.wait_for(10s), std::future_status::ready) << "Close hangs";
    EXPECT_EQ(close.get(), 0);
    // The pass has to end because of Close, and it still reports success.
    ASSERT_EQ(pass.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pass.get(), 0);
}

// Closes its handle from inside the frame callback, on the playback
// library's thread, at the first picture.
class ClosingCollector {
public:
    explicit ClosingCollector(NorvatCodecWrapper* handle) : m_handle(handle) { }

    static void OnFrame(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t)
    {
        auto* self = static_cast<ClosingCollector*>(user);
        // Sound and calls without a picture are passed over, so the close happens at a real
        // picture.
        if (frameNumber < 0 || !planes || !planes->first)
            return;
        // Only the first picture finds a handle. A later one must not close again, and a second
        // set_value on the promise would throw.
        NorvatCodecWrapper* handle = std::exchange(self->m_handle, nullptr);
        if (handle)
            self->m_closed.set_value(NorvatCodecWrapper_Close(handle));
    }

    DecodedFrameCallback Callback() const
    {
        return reinterpret_cast<DecodedFrameCallback>(reinterpret_cast<void (*)()>(&ClosingCollector::OnFrame));
    }

    // Call this once: a promise gives out its future a single time and throws on the next request.
    std::future<int32_t> Closed() { return m_closed.get_future(); }

private:
    NorvatCodecWrapper* m_handle;
    std::promise<int32_t> m_closed;
};

TEST_F(CameraSessionTest, CloseFromInsideTheFrameCallbackLeavesThePortToTheNextSession)
{
    // The fixture lets go of the handle because the callback will close it.
    NorvatCodecWrapper* closing = std::exchange(m_handle, nullptr);
    ClosingCollector closer(closing);
    std::future<int32_t> closed = closer.Closed();
    ChunkFeed repeating(RecordedChunks(*s_stream, 15, 2000), true);
    // Output goes to the closer, not to m_output, so the collector is still empty and counts from
    // 1 for the second session.
    ASSERT_EQ(NorvatCodecWrapper_Initialize(closing, s_stream->header.data(),
                                            static_cast<int32_t>(s_stream->header.size()), 0, 0, &m_format,
                                            &ChunkFeed::Read, &repeating, closer.Callback(), &closer),
              0);
    auto pass = std::async(std::launch::async, [closing] { return NorvatCodecWrapper_BeginDecode(closing); });
    // The 30 seconds cover both the first picture and the Close made inside its callback.
    ASSERT_EQ(closed.wait_for(30s), std::future_status::ready) << "no picture, or Close hangs";
    EXPECT_EQ(closed.get(), 0);
    ASSERT_EQ(pass.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pass.get(), 0);

    // The next session opens (on the lowest free port, the one just left) and decodes the whole stream.
    m_handle = NorvatCodecWrapper_Create(kCameraGuid);
    ASSERT_NE(m_handle, nullptr);
    ChunkFeed feed(RecordedChunks(*s_stream, 16, 3000));
    ASSERT_EQ(Initialize(feed), 0);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 0);
    ASSERT_TRUE(m_output.WaitFor(s_stream->pictures.size()));
    ExpectWholeStream(*s_stream, m_output.TakeAll());
}

TEST_F(CameraSessionTest, PicturesOfAnotherSizeThanTheHeaderSaysAreSkippedAndTheSoundStillComes)
{
    // Only the header claims 704 by 576; the stream behind it still holds 352 by 288 pictures.
    Bytes header = hikstream::FileHeader(704, 576);
    std::vector<Bytes> chunks = RecordedChunks(*s_stream, 14, 5000);
    // Index 0 is the stream's own header. Replacing it keeps the fed header the same as the one
    // given to Initialize.
    chunks[0] = header;
    ChunkFeed feed(chunks);
    ASSERT_EQ(NorvatCodecWrapper_Initialize(m_handle, header.data(), static_cast<int32_t>(header.size()), 0, 0,
                                            &m_format, &ChunkFeed::Read, &feed, m_output.Callback(), &m_output),
              0);
    EXPECT_EQ(m_format.width, 704);
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 0);
    // Zero pictures is met from the start, so this waits for the sound alone.
    ASSERT_TRUE(m_output.WaitFor(0, s_stream->soundPacks.size()));
    // Gives a picture that should have been skipped time to show up before the list is checked for
    // being empty.
    std::this_thread::sleep_for(500ms);
    const CollectedOutput output = m_output.TakeAll();
    EXPECT_TRUE(output.pictures.empty());
    ExpectWholeSound(*s_stream, output);
}

TEST_F(CameraSessionTest, ChunkTooShortForThePictureSizeFailsInitialize)
{
    ChunkFeed feed({});
    // The size takes header bytes 28 to 31, width then height, so 30 bytes hold the width but not
    // the height.
    const Bytes shortChunk(s_stream->header.begin(), s_stream->header.begin() + 30);
    EXPECT_EQ(NorvatCodecWrapper_Initialize(m_handle, shortChunk.data(), static_cast<int32_t>(shortChunk.size()), 0,
                                            0, &m_format, &ChunkFeed::Read, &feed, m_output.Callback(),
                                            &m_output),
              1);
    // After a failed Initialize a pass is refused too, while TearDown still expects Close to
    // return 0.
    EXPECT_EQ(NorvatCodecWrapper_BeginDecode(m_handle), 1);
}

} // namespace
