/*
 * Feeds a made stream to the playback library and compares the pictures and sound its callbacks
 * deliver with the source. PortSession drives one port: Open sets the callbacks and opens the
 * stream, Feed hands over a piece once the library has asked for data, and OnOutput collects the
 * results. Pictures must come on a thread of the library's own, so one mutex guards the collected
 * results and the request flag, and a condition variable wakes the waiting test. The fixture makes
 * the source stream once and the tests share it.
 */
#include "HikPlayM4Api.h"
#include "HikTestStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using hiktest::Bytes;
using namespace std::chrono_literals;

constexpr uint32_t kThreshold = 10000;
// Exactly four of the 50000-byte chunks in the full-buffer test.
constexpr uint32_t kBufferSize = 200000;

// A delivered picture, converted to I420 to match the source pictures, with the thread its
// callback ran on.
struct Received {
    HikFrameInfo info;
    Bytes i420;
    std::thread::id thread;
};

struct ReceivedSound {
    HikFrameInfo info;
    std::vector<int16_t> samples;
};

// One port driven as the codec library drives it: data goes in only after
// the source-buffer callback, which re-arms itself; pictures and sound are
// collected.
class PortSession {
public:
    PortSession(const hiktest::HikPlayM4Api& api, int32_t port) : m_api(api), m_port(port) { }
    ~PortSession()
    {
        // The callbacks hold a pointer to this object, so the port is stopped before the members
        // go. The results are ignored because a test may have stopped the port already.
        m_api.Stop(m_port);
        m_api.CloseStream(m_port);
    }

    // The first call refused ends the chain with false. With `play` false the port is left open
    // but not playing, so that a test can fill the buffer or choose the sound first.
    bool Open(const Bytes& header, bool play = true)
    {
        return m_api.SetStreamOpenMode(m_port, 0)
            && m_api.SetSourceBufCallBack(m_port, kThreshold, &PortSession::OnSource, this, nullptr)
            && m_api.OpenStream(m_port, header.data(), static_cast<uint32_t>(header.size()), kBufferSize)
            && m_api.SetDecCallBackMend(m_port, &PortSession::OnOutput, this) && (!play || Play());
    }

    bool Play(bool withSound = true)
    {
        return m_api.Play(m_port, nullptr) && (!withSound || m_api.PlaySound(m_port));
    }

    // Waits for the library's call for data, then inputs the piece; offers
    // it again while the library reports a full buffer.
    bool Feed(const Bytes& piece)
    {
        for (int attempt = 0; attempt < 500; ++attempt) {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, 10s, [&] { return m_wanted; }))
                return false;
            // Cleared before the input: InputData may bring on the next request, and clearing the
            // flag afterwards would lose it and leave the next Feed waiting.
            m_wanted = false;
            // Both callbacks take this mutex, so it is not held across a call into the library.
            lock.unlock();
            if (m_api.InputData(m_port, piece.data(), static_cast<uint32_t>(piece.size())))
                return true;
            // Only a full buffer is worth another try, and that try waits for a new request first.
            // Any other error ends the feed.
            if (m_api.GetLastError(m_port) != HIK_PLAYM4_BUF_FULL)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool FeedAll(const std::vector<Bytes>& pieces)
    {
        for (const Bytes& piece : pieces) {
            if (!Feed(piece))
                return false;
        }
        return true;
    }

    bool WaitForPictures(size_t count)
    {
        std::unique_lock lock(m_mutex);
        // Returns at once when enough pictures are there already, and false after 30 seconds
        // without them.
        return m_changed.wait_for(lock, 30s, [&] { return m_pictures.size() >= count; });
    }

    // Waits until no picture has come for a while.
    void WaitUntilQuiet()
    {
        // No real count equals SIZE_MAX, so at least one round is waited. The loop ends after a
        // 400 ms round that added no picture, or after 100 rounds, about 40 seconds.
        size_t seen = SIZE_MAX;
        for (int round = 0; round < 100 && seen != Pictures().size(); ++round) {
            seen = Pictures().size();
            std::this_thread::sleep_for(400ms);
        }
    }

    // Returns a copy made under the lock, so a test can walk through it while the callback goes on
    // adding.
    std::vector<Received> Pictures()
    {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }

    std::vector<ReceivedSound> Sound()
    {
        std::lock_guard lock(m_mutex);
        return m_sound;
    }

    void ForgetPictures()
    {
        std::lock_guard lock(m_mutex);
        m_pictures.clear();
    }

    // Called from the decode callback before it returns, on the library's thread.
    std::function<void()> m_duringPicture;

private:
    static void OnSource(int32_t port, uint32_t, void* user, void*)
    {
        auto* self = static_cast<PortSession*>(user);
        // Re-armed before the flag is set: Feed may input data as soon as it sees the flag, and
        // the library must be able to ask again by then.
        self->m_api.ResetSourceBufFlag(port);
        std::lock_guard lock(self->m_mutex);
        self->m_wanted = true;
        self->m_changed.notify_all();
    }

    static void OnOutput(int32_t, const char* data, int32_t size, const HikFrameInfo* info, void* user, void*)
    {
        auto* self = static_cast<PortSession*>(user);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        // Anything but a YV12 picture is taken as 16-bit sound. It is copied with memcpy because a
        // char pointer need not be aligned for int16_t.
        if (info->type != HIK_PLAYM4_T_YV12) {
            std::vector<int16_t> samples(static_cast<size_t>(size) / 2);
            std::memcpy(samples.data(), bytes, samples.size() * 2);
            std::lock_guard lock(self->m_mutex);
            // Nobody is notified, since the tests wait for pictures and not for sound.
            self->m_sound.push_back({ *info, std::move(samples) });
            return;
        }
        Received received { *info, hiktest::Yv12ToI420({ bytes, static_cast<size_t>(size) }, info->width,
                                                       info->height),
                            std::this_thread::get_id() };
        // Runs without the lock and before the picture is stored, so once WaitForPictures(1)
        // returns, the hook has finished for that picture. The member is read unguarded and must
        // be set before Open.
        if (self->m_duringPicture)
            self->m_duringPicture();
        std::lock_guard lock(self->m_mutex);
        self->m_pictures.push_back(std::move(received));
        self->m_changed.notify_all();
    }

    const hiktest::HikPlayM4Api& m_api;
    const int32_t m_port;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_wanted = false;
    std::vector<Received> m_pictures;
    std::vector<ReceivedSound> m_sound;
};

class HikPlayM4Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_stream = new hiktest::TestStream(hiktest::MakeTestStream(12)); }
    static void TearDownTestSuite() { delete s_stream; }

    void SetUp() override
    {
        m_api = hiktest::LoadHikPlayM4();
        ASSERT_NE(m_api, nullptr) << "libHikPlayM4.so or one of its functions is missing";
        ASSERT_FALSE(s_stream->pictures.empty());
    }

    // Every source picture came out once, in order, close to the source.
    static void ExpectWholeStream(const std::vector<Received>& pictures)
    {
        // An ASSERT, so that the loop below never reads past the source pictures.
        ASSERT_EQ(pictures.size(), s_stream->pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            const HikFrameInfo& info = pictures[i].info;
            EXPECT_EQ(info.type, HIK_PLAYM4_T_YV12);
            EXPECT_EQ(info.width, s_stream->width);
            EXPECT_EQ(info.height, s_stream->height);
            // Numbers start at 1: the picture at index 0 carries frame number 1.
            EXPECT_EQ(info.frameNumber, i + 1);
            EXPECT_EQ(info.timeStamp, static_cast<int32_t>(s_stream->timesMs[i])) << "picture " << i;
            EXPECT_EQ(info.frameRate, 25);
            EXPECT_GT(hiktest::Psnr(pictures[i].i420, s_stream->pictures[i]), 30.0) << "picture " << i;
            EXPECT_NE(pictures[i].thread, std::this_thread::get_id());
        }
    }

    static std::vector<Bytes> StreamPieces(uint32_t seed, size_t maxPiece)
    {
        // The first piece joins a recorder block and the stream header; the cut body follows from
        // pieces[1] on.
        std::vector<Bytes> pieces { hiktest::Bytes(hikstream::RecorderBlock(40)) };
        pieces[0].insert(pieces[0].end(), s_stream->header.begin(), s_stream->header.end());
        const auto cut = hiktest::CutWithRecorderBlocks(s_stream->body, seed, maxPiece);
        pieces.insert(pieces.end(), cut.begin(), cut.end());
        return pieces;
    }

    const hiktest::HikPlayM4Api* m_api = nullptr;
    static hiktest::TestStream* s_stream;
};

hiktest::TestStream* HikPlayM4Test::s_stream = nullptr;

TEST_F(HikPlayM4Test, StreamCutAnywhereDecodesEveryPictureInOrderWithItsTime)
{
    const struct {
        uint32_t seed;
        size_t maxPiece;
    } cuts[] = { { 1, 9 }, { 2, 700 }, { 3, 30000 } };
    // The limits go from many tiny pieces, which split the stream's units, to a few large ones.
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.maxPiece);
        // Leaving the round destroys the session and closes port 7; a port still open would refuse
        // the next OpenStream.
        PortSession session(*m_api, 7);
        ASSERT_TRUE(session.Open(s_stream->header));
        ASSERT_TRUE(session.FeedAll(StreamPieces(cut.seed, cut.maxPiece)));
        ASSERT_TRUE(session.WaitForPictures(s_stream->pictures.size()));
        session.WaitUntilQuiet();
        ExpectWholeStream(session.Pictures());
    }
}

TEST_F(HikPlayM4Test, SoundIsHandedOutAsPcmOnceSoundIsOn)
{
    for (const bool withSound : { true, false }) {
        SCOPED_TRACE(withSound);
        PortSession session(*m_api, 8);
        // Opened without playing, so that the next line decides whether sound is switched on.
        ASSERT_TRUE(session.Open(s_stream->header, false));
        ASSERT_TRUE(session.Play(withSound));
        ASSERT_TRUE(session.FeedAll(StreamPieces(8, 900)));
        ASSERT_TRUE(session.WaitForPictures(s_stream->pictures.size()));
        session.WaitUntilQuiet();
        const auto sound = session.Sound();
        if (!withSound) {
            EXPECT_TRUE(sound.empty());
            continue;
        }
        ASSERT_EQ(sound.size(), s_stream->soundPacks.size());
        std::vector<int16_t> samples;
        for (size_t i = 0; i < sound.size(); ++i) {
            EXPECT_EQ(sound[i].info.type, HIK_PLAYM4_T_AUDIO16);
            EXPECT_EQ(sound[i].info.timeStamp, static_cast<int32_t>(s_stream->soundTimesMs[i])) << "block " << i;
            // Each byte of a sound pack must give two samples, so a pack of 160 bytes comes out as
            // 320.
            EXPECT_EQ(sound[i].samples.size(), s_stream->soundPacks[i].size() * 2) << "block " << i;
            samples.insert(samples.end(), sound[i].samples.begin(), sound[i].samples.end());
        }
        EXPECT_GT(hiktest::SoundSnr(samples, s_stream->sound), 20.0);
    }
}

TEST_F(HikPlayM4Test, AnnexBWithoutProgramStreamIsDecodedToo)
{
    PortSession session(*m_api, 0);
    ASSERT_TRUE(session.Open(s_stream->header));
    for (const Bytes& unit : s_stream->annexB)
        ASSERT_TRUE(session.Feed(unit));
    ASSERT_TRUE(session.WaitForPictures(s_stream->pictures.size()));
    const auto pictures = session.Pictures();
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The bare units come without pack times, and the expected times go up in steps of 40 ms,
        // or 25 pictures a second: picture 3 is due at 120.
        EXPECT_EQ(pictures[i].info.timeStamp, static_cast<int32_t>(i * 40));
        EXPECT_GT(hiktest::Psnr(pictures[i].i420, s_stream->pictures[i]), 30.0);
    }
}

TEST_F(HikPlayM4Test, ResetSourceBufferDropsDataAndRestartsNumbering)
{
    PortSession session(*m_api, 99);
    ASSERT_TRUE(session.Open(s_stream->header));
    const auto pieces = StreamPieces(4, 500);
    ASSERT_TRUE(session.FeedAll({ pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(pieces.size() / 2) }));
    // Pictures of the first half must all have come before ForgetPictures, or late ones would be
    // counted with the second run.
    session.WaitUntilQuiet();
    ASSERT_TRUE(m_api->ResetSourceBuffer(99));
    EXPECT_EQ(m_api->GetSourceBufferRemain(99), 0u);
    session.ForgetPictures();
    ASSERT_TRUE(session.FeedAll(pieces));
    ASSERT_TRUE(session.WaitForPictures(s_stream->pictures.size()));
    session.WaitUntilQuiet();
    // Expects frame numbers from 1 again, which shows that the reset restarted the count.
    ExpectWholeStream(session.Pictures());
}

// Backward play hands the groups over latest first, each in forward order:
// the earlier group's pictures are timed before the first picture, each at
// its own distance from it (key frames every fifth picture).
TEST_F(HikPlayM4Test, AnEarlierGroupFedAfterALaterOneIsTimedBeforeIt)
{
    PortSession session(*m_api, 98);
    ASSERT_TRUE(session.Open(s_stream->header));
    // Pictures 5 and 0 are the multiples of five and are packed as key frames, so each group
    // starts with one.
    const std::vector<size_t> order { 5, 6, 7, 8, 9, 0, 1, 2, 3, 4 };
    Bytes body;
    for (const size_t i : order) {
        const Bytes pack = hikstream::VideoPack(s_stream->annexB[i], s_stream->timesMs[i], i % 5 == 0);
        body.insert(body.end(), pack.begin(), pack.end());
    }
    std::vector<Bytes> pieces { hiktest::Bytes(hikstream::RecorderBlock(40)) };
    pieces[0].insert(pieces[0].end(), s_stream->header.begin(), s_stream->header.end());
    const auto cut = hiktest::CutWithRecorderBlocks(body, 5, 700);
    pieces.insert(pieces.end(), cut.begin(), cut.end());
    ASSERT_TRUE(session.FeedAll(pieces));
    ASSERT_TRUE(session.WaitForPictures(order.size()));
    session.WaitUntilQuiet();
    const std::vector<Received> pictures = session.Pictures();
    ASSERT_EQ(pictures.size(), order.size());
    const auto first = static_cast<int32_t>(s_stream->timesMs[order[0]]);
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        // Both times are cast to signed before subtracting, as the earlier group's come out
        // negative. With pictures 40 ms apart, picture 5 is at 0, picture 6 at 40 and picture 0 at
        // -200.
        EXPECT_EQ(pictures[k].info.timeStamp, static_cast<int32_t>(s_stream->timesMs[i]) - first) << "picture " << i;
        EXPECT_GT(hiktest::Psnr(pictures[k].i420, s_stream->pictures[i]), 30.0) << "picture " << i;
    }
}

TEST_F(HikPlayM4Test, StopJoinsTheThreadAndThePortThenRefusesData)
{
    PortSession session(*m_api, 3);
    ASSERT_TRUE(session.Open(s_stream->header));
    const auto pieces = StreamPieces(5, 2000);
    ASSERT_TRUE(session.FeedAll(pieces));
    ASSERT_TRUE(m_api->Stop(3));
    // Counted after Stop has returned; the same count 300 ms later shows that no callback came
    // afterwards.
    const size_t delivered = session.Pictures().size();
    EXPECT_FALSE(m_api->InputData(3, pieces[1].data(), static_cast<uint32_t>(pieces[1].size())));
    EXPECT_EQ(m_api->GetLastError(3), uint32_t { HIK_PLAYM4_NOT_ACCEPTING });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(session.Pictures().size(), delivered);
}

TEST_F(HikPlayM4Test, StopFromTheLibrarysOwnThreadIsRefusedInsteadOfHanging)
{
    PortSession session(*m_api, 4);
    // Written on the library's thread and read here, hence atomic. Starting at -1, it cannot pass
    // for the expected 0 if the hook never ran.
    std::atomic<int> result { -1 };
    std::atomic<uint32_t> error { 0 };
    session.m_duringPicture = [&] {
        result = m_api->Stop(4);
        error = m_api->GetLastError(4);
    };
    ASSERT_TRUE(session.Open(s_stream->header));
    ASSERT_TRUE(session.FeedAll(StreamPieces(6, 3000)));
    ASSERT_TRUE(session.WaitForPictures(1));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, uint32_t { HIK_PLAYM4_ORDER_ERROR });
}

TEST_F(HikPlayM4Test, CallsOutOfOrderOrOnBadPortsFailWithTheirError)
{
    const Bytes& header = s_stream->header;
    EXPECT_EQ(m_api->GetFileHeadLength(), 40u);
    // Ports run from 0 to 99, so -1 and 100 lie just outside.
    for (int32_t bad : { -1, 100, 1000 }) {
        EXPECT_EQ(m_api->OpenStream(bad, header.data(), 40, kBufferSize), 0);
        EXPECT_EQ(m_api->GetLastError(bad), uint32_t { HIK_PLAYM4_PARA_ERROR });
    }
    // Port 10 has no stream yet, so playing is out of order and data is not accepted.
    EXPECT_EQ(m_api->Play(10, nullptr), 0);
    EXPECT_EQ(m_api->GetLastError(10), uint32_t { HIK_PLAYM4_ORDER_ERROR });
    EXPECT_EQ(m_api->InputData(10, header.data(), 40), 0);
    EXPECT_EQ(m_api->GetLastError(10), uint32_t { HIK_PLAYM4_NOT_ACCEPTING });
    EXPECT_EQ(m_api->ResetSourceBuffer(10), 0);
    EXPECT_EQ(m_api->SetStreamOpenMode(10, 7), 0);
    EXPECT_EQ(m_api->GetLastError(10), uint32_t { HIK_PLAYM4_PARA_ERROR });

    ASSERT_EQ(m_api->OpenStream(10, header.data(), 40, kBufferSize), 1);
    EXPECT_EQ(m_api->OpenStream(10, header.data(), 40, kBufferSize), 0);
    EXPECT_EQ(m_api->GetLastError(10), uint32_t { HIK_PLAYM4_ORDER_ERROR });
    EXPECT_EQ(m_api->RefreshPlay(10), 1);
    EXPECT_EQ(m_api->SetDecCallBack(10, nullptr), 1);
    // No PortSession looks after port 10 here. Left open, it would be refused when all the ports
    // are opened in the same process.
    EXPECT_EQ(m_api->CloseStream(10), 1);
}

TEST_F(HikPlayM4Test, FullSourceBufferRefusesDataUntilTheThreadTakesIt)
{
    PortSession session(*m_api, 11);
    ASSERT_TRUE(session.Open(s_stream->header, false));
    const Bytes chunk(50000, 0xFF);
    int accepted = 0;
    // The port is not playing, so nothing drains the buffer: 4 x 50000 fills the 200000 bytes and
    // the fifth chunk is refused. The limit of 20 ends the loop if no chunk ever is.
    while (accepted < 20 && m_api->InputData(11, chunk.data(), static_cast<uint32_t>(chunk.size())))
        ++accepted;
    EXPECT_EQ(accepted, 4);
    EXPECT_EQ(m_api->GetLastError(11), uint32_t { HIK_PLAYM4_BUF_FULL });
    EXPECT_EQ(m_api->GetSourceBufferRemain(11), 200000u);
    ASSERT_TRUE(session.Play());
    // Feed succeeds only after the library has asked for data and found room for the chunk, so
    // this shows that playing empties the buffer.
    ASSERT_TRUE(session.Feed(chunk));
}

TEST_F(HikPlayM4Test, AllHundredPortsPlayAtOnce)
{
    // Held by pointer because a session cannot be moved: it owns a mutex, and the library keeps
    // its address for the callbacks.
    std::vector<std::unique_ptr<PortSession>> sessions;
    for (int32_t port = 0; port < HIK_PLAYM4_MAX_PORTS; ++port) {
        sessions.push_back(std::make_unique<PortSession>(*m_api, port));
        ASSERT_TRUE(sessions.back()->Open(s_stream->header)) << "port " << port;
    }
    // Only port 42 gets data; its pictures must all come while the other 99 ports are open and
    // playing.
    ASSERT_TRUE(sessions[42]->FeedAll(StreamPieces(7, 4000)));
    EXPECT_TRUE(sessions[42]->WaitForPictures(s_stream->pictures.size()));
}

} // namespace
