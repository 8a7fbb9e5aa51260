// The search engine on generated days with everything real but the dialog:
// recordings written by qsfgen, NorvatCodec decoding, the picture conversion
// of the headless window and the analytics server loaded through COM. What
// the fakes already pin (row texts, the pending row flushed at a format
// change, the server missing) is not repeated here; these runs show that the
// same machine holds with real pictures, a real detector and real timing.

#include "FakeSearchHost.h"
#include "MotionTruth.h"

#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/engine/NorvatSearchDecoder.h"
#include "tools/motionsearch/HeadlessSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace trovixtest {
namespace {

constexpr const char* kDate = "20240105";
const AreaRect kLeftHalf { 0, 0, 160, 240 };
const TruthObject kLeftHalfArea { 0, {}, 0, 0, 160, 240 };

// The real decoders, watched: how many were made, how many frames were
// queued at each read, how many pictures came out.
class WatchedDecoders final : public ISearchDecoderFactory {
public:
    std::unique_ptr<ISearchDecoder> Create(const qsf::Guid& guid) override
    {
        std::unique_ptr<ISearchDecoder> real = m_real.Create(guid);
        if (!real)
            return nullptr;
        ++created;
        return std::make_unique<Watched>(std::move(real), *this);
    }

    std::vector<size_t> QueueAtReads()
    {
        std::lock_guard lock(m_lock);
        return m_queueAtReads;
    }

    std::function<size_t()> queued = [] { return size_t(0); };
    std::atomic<int> created { 0 };
    std::atomic<int> pictures { 0 };

private:
    class Watched final : public ISearchDecoder {
    public:
        Watched(std::unique_ptr<ISearchDecoder> real, WatchedDecoders& owner)
            : m_real(std::move(real))
            , m_owner(owner)
        {
        }
        bool Initialize(const uint8_t* first, int32_t length, bool fieldCoded, ReadFrame read, DeliverPicture deliver,
            int& width, int& height) override
        {
            return m_real->Initialize(
                first, length, fieldCoded,
                [this, read = std::move(read)](uint8_t* buffer, int32_t size) {
                    m_owner.NoteRead();
                    return read(buffer, size);
                },
                [this, deliver = std::move(deliver)](const PicturePlanes& picture) {
                    ++m_owner.pictures;
                    deliver(picture);
                },
                width, height);
        }
        void BeginDecode() override { m_real->BeginDecode(); }
        void ClearBuffer() override { m_real->ClearBuffer(); }

    private:
        std::unique_ptr<ISearchDecoder> m_real;
        WatchedDecoders& m_owner;
    };

    void NoteRead()
    {
        const size_t now = queued();
        std::lock_guard lock(m_lock);
        m_queueAtReads.push_back(now);
    }

    NorvatSearchDecoderFactory m_real;
    std::mutex m_lock;
    std::vector<size_t> m_queueAtReads;
};

// The headless window's conversion, and what was shown.
class WatchedWindow final : public ISearchVideoWindow {
public:
    explicit WatchedWindow(std::vector<AreaRect> rects)
        : m_real(std::move(rects))
    {
    }

    void SetPictureSize(int width, int height, int chromaWidth, int chromaHeight) override
    {
        {
            std::lock_guard lock(m_lock);
            m_sizes.emplace_back(width, height);
        }
        m_real.SetPictureSize(width, height, chromaWidth, chromaHeight);
    }
    void SetFrame(const PicturePlanes&) override { ++shown; }
    const uint8_t* ConvertFrame(const PicturePlanes& picture) override { return m_real.ConvertFrame(picture); }
    void Redraw() override { }
    std::vector<AreaRect> SearchRects() const override { return m_real.SearchRects(); }
    bool SaveImage(const std::string&, bool) override { return false; }
    bool Print(const RecordingStamp&, int, const std::string&) override { return false; }

    std::vector<std::pair<int, int>> Sizes()
    {
        std::lock_guard lock(m_lock);
        return m_sizes;
    }

    std::atomic<int> shown { 0 };

private:
    motionsearch::HeadlessWindow m_real;
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_sizes;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Channel 0's objects of a truth file inside the left half (CIF and D1
// alike: the area is in window units).
std::vector<TruthObject> InsideLeftHalf(const fs::path& truth, int width, int height)
{
    std::vector<TruthObject> inside;
    for (const TruthObject& object : ParseTruth(ReadText(truth)))
        if (object.channel == 0 && WithinArea(object, kLeftHalfArea, width, height))
            inside.push_back(object);
    return inside;
}

std::vector<TimeSpan> Spans(const std::vector<ResultRow>& rows)
{
    std::vector<TimeSpan> spans;
    for (const ResultRow& row : rows)
        spans.push_back({ row.item.start, row.item.end });
    return spans;
}

// The video frames of the day's files, packet by packet (a fragmented frame
// counts at its first fragment), in file order up to the first frame at or
// after `end`, where a search ends; and the key frames up to the first key
// frame at or after it, where a quick search ends.
struct FrameCount {
    int frames = 0;
    int keyFrames = 0;
};

FrameCount CountFrames(const CRecordingFileList& day, ISearchHost& host, uint32_t end)
{
    QsfFixedKeyStream fixedKey { std::nullopt };
    CRecordParser parser(QsfDialect::Search, fixedKey);
    ReaderRequests requests;
    CRecordingFileList files(host, parser);
    files.SetRequestFlags(requests);
    FrameCount count;
    bool framesEnded = false;
    for (const RecordingFileEntry& entry : day.Entries()) {
        EXPECT_EQ(files.AddFile(entry.path), 1);
        EXPECT_NE(files.OpenFile(int(files.Entries().size()) - 1), 0);
        std::vector<uint8_t> record;
        uint32_t kind = 0;
        while (kind != qsf::kTagHeaderEnd && files.ReadHeaderObject(record) == 1)
            parser.ParseRecordingRecord(record.data(), record.size(), kind);
        while (files.ReadPacket(record) == 1) {
            parser.ParseRecordingRecord(record.data(), record.size(), kind);
            const QsfPacketHeader& p = parser.PacketHeader();
            if (kind != qsf::kKindPacket || p.streamNumber != parser.VideoProperty().streamNumber
                || (p.fragmented && p.fragmentNumber != 0))
                continue;
            const bool atEnd = entry.start + p.timeStamp >= end;
            count.frames += !framesEnded;
            framesEnded = framesEnded || atEnd;
            if (p.keyFrame) {
                ++count.keyFrames;
                if (atEnd)
                    return count;
            }
        }
    }
    return count;
}

class RealEngine : public testing::Test {
protected:
    // The drive D: of a generated day (see CMakeLists.txt).
    void Open(const fs::path& day, int channel, std::vector<AreaRect> rects = { kLeftHalf })
    {
        const fs::path home = qarn::test::MakeTempFolder("real-engine");
        fs::create_directories(home / "C");
        setenv("QARN_DRIVES", ("C=" + (home / "C").string() + ";D=" + (day / "D").string()).c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
        qarn::platform::SetProgramFolder(std::getenv("QARN_BIN_DIR"));
        window = std::make_unique<WatchedWindow>(std::move(rects));
        activator = std::make_unique<qarn::com::ComActivator>(machine, qarn::platform::ProgramFolder());
        engine = std::make_unique<CMsearchEngine>(
            SearchEngineParts { host, *window, decoders, *activator, clock, fixedKey, "C:\\result.txt" });
        decoders.queued = [this] { return engine->QueuedFrames(); };
        span = engine->FindDayRecordings(qarn::platform::Volumes::Instance(), kDate, channel, "", "D");
        ASSERT_FALSE(engine->FileList().Entries().empty());
        engine->SetShowSearchFrames(false);
    }
    void TearDown() override
    {
        if (engine) {
            engine->StopThreads();
            engine->Teardown();
        }
    }

    // Starts at the day's first picture; false when that was refused.
    bool Start()
    {
        const size_t jumps = host.Count(SearchTimer::JumpEnded);
        const size_t ends = host.Count(SearchTimer::RunEnded);
        engine->StartReaderThread(span.firstStart);
        EXPECT_TRUE(host.WaitUntil([&] {
            const auto count
                = [&](SearchTimer t) { return size_t(std::count(host.timers.begin(), host.timers.end(), t)); };
            return count(SearchTimer::JumpEnded) > jumps || count(SearchTimer::RunEnded) > ends;
        })) << "the start picture is shown or refused";
        return host.Count(SearchTimer::JumpEnded) > jumps;
    }

    void SearchAll()
    {
        const size_t ended = host.Count(SearchTimer::RunEnded);
        engine->StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
        ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1)) << "the search ends";
    }

    FakeSearchHost host;
    WatchedDecoders decoders;
    std::unique_ptr<WatchedWindow> window;
    qarn::platform::KeyStore machine { qarn::platform::Hive::LocalMachine,
        qarn::test::MakeTempFolder("store") / "HKLM.reg" };
    std::unique_ptr<qarn::com::ComActivator> activator;
    qarn::platform::FakeClock clock;
    QsfFixedKeyStream fixedKey { std::nullopt };
    std::unique_ptr<CMsearchEngine> engine;
    DaySpan span;
};

TEST_F(RealEngine, SearchAllFindsTheDaysObjectsAndThrottlesTheReader)
{
    Open(MOTION_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    const size_t startReads = decoders.QueueAtReads().size();
    SearchAll();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    const auto inside = InsideLeftHalf(fs::path(MOTION_DAY_FOLDER) / "truth.csv", 352, 288);
    ASSERT_GE(inside.size(), 5u);
    const Agreement agreement = Compare(Spans(host.rows), inside);
    EXPECT_GE(agreement.Recall(), 0.95) << agreement.objectsFound << " of " << agreement.objects;
    EXPECT_GE(agreement.Precision(), 0.95) << agreement.rowsTrue << " of " << agreement.rows;

    // The reader stops at 20 queued frames and goes on only once the decoder
    // has taken the queue down to 10: the queue grows between two reads only
    // when the first of them found 11 or fewer.
    const std::vector<size_t> all = decoders.QueueAtReads();
    const std::vector<size_t> queue(all.begin() + long(startReads), all.end());
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(*std::max_element(queue.begin(), queue.end()), CMsearchEngine::kThrottleHigh);
    bool held = false;
    for (size_t i = 1; i < queue.size(); ++i) {
        if (queue[i - 1] >= CMsearchEngine::kThrottleHigh)
            held = true;
        if (queue[i] > queue[i - 1] && held) {
            EXPECT_LE(queue[i - 1], CMsearchEngine::kThrottleLow + 1) << "read " << i;
            held = false;
        }
    }
}

TEST_F(RealEngine, QuickSearchDecodesKeyFramesOnly)
{
    Open(MOTION_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    const FrameCount day = CountFrames(engine->FileList(), host, span.lastEnd);
    ASSERT_GT(day.keyFrames, 0);
    const int started = decoders.pictures;
    SearchAll();
    const int everyPicture = decoders.pictures - started;
    const size_t rows = host.rows.size();
    engine->SetQuickSearch(true);
    SearchAll();
    const int keyPictures = decoders.pictures - started - everyPicture;
    // Every frame of every file, none lost where one file gives way to the next.
    EXPECT_EQ(everyPicture, day.frames);
    EXPECT_EQ(keyPictures, day.keyFrames) << "of " << day.frames;
    const auto inside = InsideLeftHalf(fs::path(MOTION_DAY_FOLDER) / "truth.csv", 352, 288);
    const std::vector<ResultRow> quick(host.rows.begin() + long(rows), host.rows.end());
    EXPECT_FALSE(quick.empty());
    EXPECT_EQ(Compare(Spans(quick), inside).rowsTrue, int(quick.size())) << "every quick row is an object's";
}

TEST_F(RealEngine, PlayFromARowAtSpeedsFiveAndZero)
{
    Open(MOTION_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    SearchAll();
    ASSERT_FALSE(host.rows.empty());
    const ResultItem row = host.rows[0].item;
    const uint32_t seconds = (row.end - row.start) / 1000;
    uint64_t paced[2] = {};
    for (int speed : { 5, 0 }) {
        engine->SetSpeed(speed);
        engine->SetPlayFromItem(true);
        const int shown = window->shown;
        const uint64_t before = clock.TickMs64();
        const size_t ended = host.Count(SearchTimer::RunEnded);
        engine->PlayFrom(row);
        ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1))
            << "speed " << speed << ": at " << engine->CurrentTime() << ", " << engine->QueuedFrames() << " queued";
        paced[speed == 0] = clock.TickMs64() - before;
        EXPECT_GE(window->shown - shown, int(seconds)) << "a picture a second is shown at speed " << speed;
        EXPECT_LE(engine->CurrentTime(), row.end + 1000) << speed;
        EXPECT_GE(engine->CurrentTime(), row.end) << speed;
    }
    // Both threads' 10 ms pauses run on the same clock; speed 0 adds 500 ms
    // to each picture of the row, speed 5 nothing.
    EXPECT_GE(paced[1] - paced[0], seconds * 450) << "speed 0 waits 500 ms a picture";
    EXPECT_LT(paced[0], seconds * 250) << "speed 5 adds no delay";
}

TEST_F(RealEngine, JumpsShowTheRowsStartAndEnd)
{
    Open(MOTION_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    SearchAll();
    ASSERT_GE(host.rows.size(), 2u);
    const ResultRow row = host.rows[1];
    size_t jumps = host.Count(SearchTimer::JumpEnded);
    for (bool toStart : { true, false }) {
        engine->JumpTo(row.item, toStart);
        ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded, ++jumps)) << toStart;
        EXPECT_EQ(host.timeText, toStart ? row.start : row.end);
        EXPECT_GE(engine->CurrentTime(), toStart ? row.item.start : row.item.end);
        EXPECT_LT(engine->CurrentTime(), (toStart ? row.item.start : row.item.end) + 1000);
    }
}

TEST_F(RealEngine, SearchUpToMotionPausesAtTheFirstObjectAndStopsWhilePaused)
{
    Open(MOTION_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    engine->StartSearch(SearchMode::SearchToMotion, span.firstStart, span.lastEnd);
    ASSERT_TRUE(Eventually([&] { return engine->IsPaused(); }));
    auto inside = InsideLeftHalf(fs::path(MOTION_DAY_FOLDER) / "truth.csv", 352, 288);
    ASSERT_FALSE(inside.empty());
    const TruthObject first = *std::min_element(
        inside.begin(), inside.end(), [](const auto& a, const auto& b) { return a.time.startMs < b.time.startMs; });
    EXPECT_TRUE(Matches({ engine->CurrentTime(), engine->CurrentTime() }, first.time))
        << engine->CurrentTime() << " against " << first.time.startMs;
    EXPECT_TRUE(host.rows.empty()) << "the span is still open";
    engine->StopThreads();
    engine->Teardown(); // joins both threads while paused
}

TEST_F(RealEngine, ProtectedCameraAsksOnceAndAWrongAnswerGivesMessageOne)
{
    Open(SAMPLE_DAY_FOLDER, 2);
    host.passwords = { std::string("wrong") };
    EXPECT_FALSE(Start());
    EXPECT_EQ(host.passwordQuestions, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, SearchMessage::WrongPassword);
    EXPECT_EQ(host.messages[0].text, "Wrong file or incorrect password.");

    host.passwords = { std::string("1234") };
    SearchAll();
    EXPECT_EQ(host.passwordQuestions, 2) << "every file of the camera has the same password";
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_GT(decoders.pictures, 0);
}

TEST_F(RealEngine, SizeChangeBetweenFilesRestartsTheDecoderAndTheServer)
{
    Open(SIZE_CHANGE_DAY_FOLDER, 0);
    ASSERT_TRUE(Start());
    const int created = decoders.created;
    SearchAll();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    EXPECT_GE(decoders.created - created, 2) << "a decoder for each picture size";
    const auto sizes = window->Sizes();
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::pair { 352, 288 }), sizes.end());
    EXPECT_EQ(sizes.back(), (std::pair { 704, 576 }));
    // The server is set up anew for the larger pictures and finds their
    // objects as it found the smaller ones'.
    const fs::path day = SIZE_CHANGE_DAY_FOLDER;
    for (const auto& [truth, width, height] :
        { std::tuple { day / "cif.csv", 352, 288 }, std::tuple { day / "d1.csv", 704, 576 } }) {
        const auto inside = InsideLeftHalf(truth, width, height);
        ASSERT_FALSE(inside.empty()) << truth;
        const Agreement agreement = Compare(Spans(host.rows), inside);
        EXPECT_GE(agreement.Recall(), 0.95) << truth << ": " << agreement.objectsFound << " of " << agreement.objects;
    }
}

// The sample's MPEG-4, H.264, protected MJPEG, H.263 and maker's H.264
// cameras, each a day of pictures whose clock moves in the searched area.
TEST_F(RealEngine, EachSampleCameraSearches)
{
    for (int channel = 0; channel < 5; ++channel) {
        SCOPED_TRACE(channel);
        TearDown();
        engine.reset();
        host.passwords = { std::string("1234") };
        host.messages.clear();
        Open(SAMPLE_DAY_FOLDER, channel);
        ASSERT_TRUE(Start()) << (host.messages.empty() ? "" : host.messages.back().text);
        const int pictures = decoders.pictures;
        const size_t rows = host.rows.size();
        SearchAll();
        EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
        EXPECT_GT(decoders.pictures - pictures, 100) << "the day's pictures were searched";
        EXPECT_GT(host.rows.size(), rows);
        for (const ResultRow& row : std::vector(host.rows.begin() + long(rows), host.rows.end())) {
            EXPECT_GE(row.item.start, span.firstStart);
            EXPECT_LE(row.item.end, span.lastEnd);
        }
    }
}

// The H.263 camera's first frame reaches its decoder behind an MPEG sequence
// header; the maker's stream is taken from the recording's video stream.
// Both search their key frames alone too, from the first file's start.
TEST_F(RealEngine, SampleH263AndMakerCamerasQuickSearch)
{
    for (int channel : { 3, 4 }) {
        SCOPED_TRACE(channel);
        TearDown();
        engine.reset();
        host.messages.clear();
        Open(SAMPLE_DAY_FOLDER, channel);
        ASSERT_TRUE(Start()) << (host.messages.empty() ? "" : host.messages.back().text);
        const int pictures = decoders.pictures;
        const size_t rows = host.rows.size();
        engine->SetQuickSearch(true);
        SearchAll();
        EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
        // Four files of 600 pictures, a key frame every ten; the frames still
        // queued when the next file opens (20 at most) go unsearched.
        const int keyPictures = decoders.pictures - pictures;
        EXPECT_GE(keyPictures, 4 * 60 - 3 * int(CMsearchEngine::kThrottleHigh));
        EXPECT_LE(keyPictures, 4 * 61);
        EXPECT_GT(host.rows.size(), rows);
    }
}

} // namespace
} // namespace trovixtest
