// The camera maker's H.264 recordings: their stream comes on the
// recording's video stream, or on stream 1 beside an audio property (the
// maker's stream carries its own sound). The search takes it from either.

#include "EngineFakes.h"

#include "Platform/Volumes.h"
#include "Viewer/playback/QsfWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace qarn::trovix;
using namespace trovixtest;

constexpr uint16_t kWidth = 352;
constexpr uint16_t kHeight = 288;

// A frame the brightness decoder reads: its size at bytes 8 to 11, its
// brightness in its last byte.
std::vector<uint8_t> Frame(bool bright)
{
    std::vector<uint8_t> bytes(200, 0x11);
    const uint8_t head[16] = {0, 0, 0x0B, 0x1F, 0, 0, 0x0B, 0x1F, uint8_t(kWidth), uint8_t(kWidth >> 8),
                              uint8_t(kHeight), uint8_t(kHeight >> 8)};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    bytes.back() = bright ? 200 : 20;
    return bytes;
}

// Six seconds at 10:00:00, 25 pictures a second, bright from 2 s to 4 s,
// a key frame (in two fragments) each second.
void WriteMakerRecording(const fs::path& file, uint8_t stream)
{
    QsfRecordingLayout layout;
    layout.startHour = 10;
    layout.videoGuid = qsf::kMakerH264Guid;
    layout.width = kWidth;
    layout.height = kHeight;
    if (stream != layout.videoStream) {
        layout.audio.emplace();
        layout.audio->streamNumber = stream;
    }
    QsfWriter writer(layout);
    for (int i = 0; i < 6 * 25; ++i) {
        QsfPacketFields frame;
        frame.stream = stream;
        frame.time = uint32_t(i) * 40;
        frame.keyFrame = i % 25 == 0;
        frame.payload = Frame(frame.time >= 2000 && frame.time < 4000);
        ASSERT_TRUE(writer.AddFrame(frame, frame.keyFrame ? 2 : 1));
    }
    ASSERT_TRUE(writer.WriteFile(file));
}

class MakerStream : public testing::TestWithParam<uint8_t> {};

TEST_P(MakerStream, SearchFindsTheBrightSpan)
{
    const std::string day = "2024031" + std::to_string(GetParam());
    const fs::path folder =
        *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day, qarn::platform::Access::Write);
    fs::create_directories(folder);
    WriteMakerRecording(folder / "10000000.qsf", GetParam());

    EngineSurroundings surroundings;
    surroundings.RegisterBrightnessServer();
    FakeSearchHost& host = surroundings.host;
    CMsearchEngine engine(surroundings.Parts());
    const DaySpan span = engine.FindDayRecordings(qarn::platform::Volumes::Instance(), day, 0, "");
    ASSERT_EQ(engine.FileList().Entries().size(), 1u);

    engine.StartReaderThread(span.firstStart);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded)) << "the start picture is shown";
    const size_t ended = host.Count(SearchTimer::RunEnded);
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1));
    engine.StopThreads();
    engine.Teardown();

    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    EXPECT_EQ(host.rows[0].end, "10 : 00 : 03");
}

// The maker's library decodes on a thread of its own: the session's read
// runs on the engine's decode thread, the pictures come from the library's
// thread one frame behind, and the session ends by joining that thread.
class LibraryThreadDecoder final : public ISearchDecoder {
public:
    LibraryThreadDecoder(std::atomic<int>& readsStarted, std::atomic<int>& readsReturned,
                         std::function<void()> beforeRead)
        : m_readsStarted(readsStarted), m_readsReturned(readsReturned), m_beforeRead(std::move(beforeRead))
    {
    }
    bool Initialize(const uint8_t* first, int32_t length, bool, ReadFrame read, DeliverPicture deliver, int& width,
                    int& height) override
    {
        if (length < 12)
            return false;
        width = m_width = first[8] | first[9] << 8;
        height = m_height = first[10] | first[11] << 8;
        m_read = std::move(read);
        m_deliver = std::move(deliver);
        return true;
    }
    void BeginDecode() override
    {
        std::thread library([this] { Deliver(); });
        std::vector<uint8_t> buffer(1 << 20);
        for (;;) {
            {
                // The library holds two frames besides the one it decodes.
                std::unique_lock lock(m_lock);
                m_changed.wait(lock, [this] { return m_brightness.size() < 3; });
            }
            m_beforeRead();
            ++m_readsStarted;
            const int32_t n = m_read(buffer.data(), int32_t(buffer.size()));
            ++m_readsReturned;
            if (n <= 0)
                break;
            std::lock_guard lock(m_lock);
            m_brightness.push_back(buffer[n - 1]);
            m_changed.notify_all();
        }
        {
            std::lock_guard lock(m_lock);
            m_done = true;
            m_changed.notify_all();
        }
        library.join();
    }
    void ClearBuffer() override {}

private:
    void Deliver()
    {
        std::vector<uint8_t> luma(size_t(m_width) * m_height);
        std::vector<uint8_t> chroma(luma.size() / 4, 128);
        for (;;) {
            std::unique_lock lock(m_lock);
            // A picture comes out once the frame after it went in, as from a
            // decoder one frame behind.
            m_changed.wait(lock, [this] { return m_done || m_brightness.size() >= 2; });
            if (m_brightness.empty())
                return;
            std::fill(luma.begin(), luma.end(), m_brightness.front());
            m_brightness.pop_front();
            lock.unlock();
            m_changed.notify_all();
            m_deliver({luma.data(), chroma.data(), chroma.data(), m_width, m_height});
        }
    }

    std::atomic<int>& m_readsStarted;
    std::atomic<int>& m_readsReturned;
    std::function<void()> m_beforeRead;
    ReadFrame m_read;
    DeliverPicture m_deliver;
    int m_width = 0;
    int m_height = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<uint8_t> m_brightness;
    bool m_done = false;
};

class LibraryThreadDecoders final : public ISearchDecoderFactory {
public:
    std::unique_ptr<ISearchDecoder> Create(const qsf::Guid&) override
    {
        return std::make_unique<LibraryThreadDecoder>(readsStarted, readsReturned, [this] { beforeRead(); });
    }
    std::atomic<int> readsStarted{0};
    std::atomic<int> readsReturned{0};
    // On the decode thread before every read.
    std::function<void()> beforeRead = [] {};
};

// The picture at the end of the run comes from the library's thread while
// the decode thread finds the last file read out: the run ends once, and
// stopping afterwards does not wait for ever on the library's thread.
TEST(MakerSession, ARunEndingOnBothThreadsEndsOnce)
{
    const std::string day = "20240320";
    const fs::path folder =
        *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day, qarn::platform::Access::Write);
    fs::create_directories(folder);
    WriteMakerRecording(folder / "10000000.qsf", 0);

    EngineSurroundings surroundings;
    surroundings.RegisterBrightnessServer();
    FakeSearchHost& host = surroundings.host;
    LibraryThreadDecoders decoders;
    CMsearchEngine engine({host, surroundings.window, decoders, surroundings.activator, surroundings.clock,
                           surroundings.fixedKey, "C:\\result.txt"});
    const DaySpan span = engine.FindDayRecordings(qarn::platform::Volumes::Instance(), day, 0, "");
    ASSERT_EQ(engine.FileList().Entries().size(), 1u);
    const uint32_t lastPicture = TimeOfDay(10, 0, 5, 960);

    engine.StartReaderThread(span.firstStart);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded)) << "the start picture is shown";
    // Once the last frame is read, the decode thread reads again only while
    // the library's thread shows the picture that ends the run; that
    // picture is held until the decode thread is back in its read, with
    // nothing left to read, and has had time to find the end of the files.
    std::atomic<bool> held{false};
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    decoders.beforeRead = [&] {
        if (engine.CurrentTime() >= lastPicture)
            waitFor([&] { return held.load(); });
    };
    surroundings.window.whileShowing = [&] {
        if (engine.CurrentTime() < lastPicture || held.exchange(true))
            return;
        waitFor([&] { return decoders.readsStarted != decoders.readsReturned; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    const size_t ended = host.Count(SearchTimer::RunEnded);
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, lastPicture);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1));
    engine.StopThreads();
    engine.Teardown();

    EXPECT_EQ(host.Count(SearchTimer::RunEnded), ended + 1);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    // On a loaded machine the threads may not meet at the held picture; the
    // run must still end once, but the moment under test was not reached.
    if (!held)
        GTEST_SKIP() << "the last picture was not shown while the decode thread read again";
}

INSTANTIATE_TEST_SUITE_P(OnEitherStream, MakerStream, testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             return info.param == 0 ? std::string("VideoStream") : std::string("SoundStream");
                         });

} // namespace
