// The search engine with both threads over recordings whose pictures are
// dark or bright, a decoder that shows that, and a server that calls the
// bright pictures motion: searching, playing, jumping, passwords, format
// changes, pauses and stops.

#include "EngineFakes.h"

#include "Trovix/engine/MsearchEngine.h"

#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace qarn::trovix;
using namespace trovixtest;

// What Write turns into a recording. Frames are 40 ms apart, and brightTo is excluded: with the
// defaults frames 50 to 99 are bright, the last of them at 3,960 ms, which is why rows for such a
// clip end at second 3 and not 4.
struct Clip {
    int hour = 10, minute = 0;
    int frames = 6 * 25; // 25 a second
    int keyEvery = 25;
    uint32_t brightFrom = 2000, brightTo = 4000; // ms from the file's start
    int width = 352, height = 288;
    uint8_t protection = 0;
    std::string password;
    QsfIndexPlacement index = QsfIndexPlacement::Block;
    std::string repeatedHourLetter; // "D" or "d" after the channel in the file's name
};

// A clip of 10:mm, `seconds` long, bright from `from` to `to` ms.
Clip At(int minute, int seconds, uint32_t from, uint32_t to, int width = 352, int height = 288)
{
    Clip clip;
    clip.minute = minute;
    clip.frames = seconds * 25;
    clip.brightFrom = from;
    clip.brightTo = to;
    clip.width = width;
    clip.height = height;
    return clip;
}

// Both fields belong together: Write stores a digest only for a non-empty password, so the
// protection flag alone would give a file without the digest of its password.
Clip Protected(Clip clip, const std::string& password)
{
    clip.protection = 0x80;
    clip.password = password;
    return clip;
}

// A 200-byte frame that starts as the stream header of its size, names
// its clip's minute and its number there, and ends in its brightness.
constexpr size_t kFrameBytes = 200;
constexpr size_t kHeaderBytes = 16;

// Width and height are stored low byte first, so 352 becomes 0x60, 0x01. The number and the minute
// sit behind the 16 header bytes, where Decoded reads them back, and the last byte carries the
// brightness for the decoder.
std::vector<uint8_t> Frame(const Clip& clip, int number, bool bright)
{
    std::vector<uint8_t> bytes(kFrameBytes, 0x11);
    const uint8_t head[12] = {0, 0, 0x0B, 0x1F, 0, 0, 0x0B, 0x1F, uint8_t(clip.width), uint8_t(clip.width >> 8),
                              uint8_t(clip.height), uint8_t(clip.height >> 8)};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    // The array above covers 12 of the 16 header bytes. Left at the 0x11 filling, these four would
    // differ from the stream header, which Decoded compares with the start of the frame.
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0;
    bytes[16] = uint8_t(number);
    bytes[17] = uint8_t(number >> 8);
    bytes[18] = uint8_t(clip.minute);
    bytes.back() = bright ? 200 : 20;
    return bytes;
}

// A test first writes its clips, then calls Start, which lists the day's folder, and then
// searches, plays or jumps. Clips written after Start would not be in the engine's list. The host,
// window, clock and decoders come from EngineSurroundings, and the engine works on them from its
// own threads, so tests wait for timers or poll before they look at results.
class Engine : public testing::Test, protected EngineSurroundings {
protected:
    void SetUp() override
    {
        // Adding 100 and dropping the first digit pads to two places: the first test gets 101, so
        // "01" and the day 20240201. The folder's name need not be a calendar date.
        day = "202402" + std::to_string(100 + ++s_days).substr(1);
        folder = *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day,
                                                                 qarn::platform::Access::Write);
        // The day names come round again after 99 tests in one process (a
        // repeated run): a test's day holds only its own recordings.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The decoders are asked for the queue's length through the engine, which does not exist
        // before Start and after TearDown; 0 is given then.
        decoders.queued = [this] { return engine ? engine->QueuedFrames() : 0; };
    }
    void TearDown() override { engine.reset(); }

    void Write(const Clip& clip, int channel = 0)
    {
        QsfRecordingLayout layout;
        layout.version = 18;
        layout.startHour = uint8_t(clip.hour);
        layout.startMinute = uint8_t(clip.minute);
        layout.width = uint16_t(clip.width);
        layout.height = uint16_t(clip.height);
        layout.protection = clip.protection;
        layout.index = clip.index;
        // Clips with the same password get the same digest, which the test of protected files
        // relies on for being asked once for two files.
        if (!clip.password.empty())
            layout.passwordDigest = CEncryption::Crc32(clip.password.data(), int(clip.password.size()));
        QsfWriter writer(layout);
        // The picture's time follows from its number, so the brightness and the key frames are
        // fixed by the clip alone. Key frames are split into two fragments, so the reader has to
        // put them together again.
        for (int i = 0; i < clip.frames; ++i) {
            const uint32_t t = uint32_t(i) * 40;
            QsfPacketFields frame;
            frame.time = t;
            frame.keyFrame = i % clip.keyEvery == 0;
            frame.payload = Frame(clip, i, t >= clip.brightFrom && t < clip.brightTo);
            writer.AddFrame(frame, frame.keyFrame ? 2 : 1);
        }
        // The name carries the start time and the channel and must agree with the layout above:
        // 10:01 on channel 0 is 10010000.qsf, and the repeated hour's letter gives 10000000D.qsf.
        char name[32];
        std::snprintf(name, sizeof name, "%02d%02d00%02d%s.qsf", clip.hour, clip.minute, channel,
                      clip.repeatedHourLetter.c_str());
        ASSERT_TRUE(writer.WriteFile(folder / name));
    }

    // The server is registered before the engine is built from the parts. Pass startPictureShown
    // as false where the start picture cannot come, as with a refused password; waiting for it
    // would fail the test. The ASSERTs leave this helper only, and the test itself runs on.
    void Start(bool withServer = true, bool startPictureShown = true)
    {
        if (withServer) {
            RegisterBrightnessServer();
        }
        engine = std::make_unique<CMsearchEngine>(Parts());
        span = engine->FindDayRecordings(qarn::platform::Volumes::Instance(), day, 0, "");
        ASSERT_FALSE(engine->FileList().Entries().empty());
        engine->StartReaderThread(span.firstStart);
        if (startPictureShown) {
            ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded)) << "the start picture is shown";
        }
    }

    void SearchAll(SearchMode mode = SearchMode::SearchAll)
    {
        // Counted before the start, since the run may end before the wait begins, and earlier runs
        // have already left their own RunEnded behind.
        const size_t before = host.Count(SearchTimer::RunEnded);
        engine->StartSearch(mode, span.firstStart, span.lastEnd);
        // A search up to a movement pauses instead of ending, so there is no RunEnded to wait for;
        // the caller polls IsPaused.
        if (mode == SearchMode::SearchAll) {
            ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, before + 1));
        }
    }

    static inline int s_days = 0;
    std::string day;
    fs::path folder;
    std::unique_ptr<CMsearchEngine> engine;
    DaySpan span;
};

TEST_F(Engine, SearchAllFindsTheMotionOfEveryFile)
{
    Write(At(0, 6, 2000, 4000));
    Write(At(1, 6, 1000, 5000));
    Start();
    SearchAll();
    ASSERT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    // The second clip is bright from 1,000 to 5,000 ms, so its last bright picture is at 4,960 and
    // its row ends at second 4; the first ends at 3,960 in the same way.
    EXPECT_EQ(host.rows[0].end, "10 : 00 : 03");
    EXPECT_EQ(host.rows[0].item.startFile, 0);
    EXPECT_EQ(host.rows[1].start, "10 : 01 : 01");
    EXPECT_EQ(host.rows[1].end, "10 : 01 : 04");
    EXPECT_EQ(host.rows[1].item.startFile, 1);
    EXPECT_EQ(engine->Mode(), SearchMode::Idle);
    EXPECT_LE(decoders.largestQueue.load(), CMsearchEngine::kThrottleHigh) << "the reader waits at 20 frames";
    EXPECT_TRUE(host.messages.empty());
}

// A span found in the repeated hour's file is marked as such, whichever
// case its name's letter has.
class RepeatedHourSearch : public Engine, public testing::WithParamInterface<const char*> {};

TEST_P(RepeatedHourSearch, RowsOfTheRepeatedHourAreMarked)
{
    Clip clip = At(0, 6, 2000, 4000);
    clip.repeatedHourLetter = GetParam();
    Write(clip);
    Start();
    SearchAll();
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    EXPECT_EQ(host.rows[0].comment, "D.S.T");
}

INSTANTIATE_TEST_SUITE_P(EitherCase, RepeatedHourSearch, testing::Values("D", "d"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "D" ? std::string("UpperCase") : std::string("LowerCase");
                         });

// What the decoder was given, frame by frame: the clip minute and number of
// each frame, and whether the stream header came right in front of it.
struct DecodedFrame {
    int minute = -1;
    int number = -1;
    bool withHeader = false;
    // The comparison lets whole vectors be checked with EXPECT_EQ, and the stream operator makes a
    // mismatch readable: "1/0+header" is the first frame of the 10:01 clip with the header in
    // front.
    bool operator==(const DecodedFrame&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const DecodedFrame& f)
    {
        return out << f.minute << "/" << f.number << (f.withHeader ? "+header" : "");
    }
};

// A read is either a bare frame of 200 bytes or one of 216 with the stream header in front, in
// which case the frame starts at byte 16. A read of another size is reported as a failure and left
// out, so the fields are not taken from the wrong place.
std::vector<DecodedFrame> Decoded(const std::vector<std::vector<uint8_t>>& reads)
{
    std::vector<DecodedFrame> frames;
    for (const std::vector<uint8_t>& read : reads) {
        const bool withHeader = read.size() == kHeaderBytes + kFrameBytes;
        const uint8_t* frame = read.data() + (withHeader ? kHeaderBytes : 0);
        if (read.size() != kFrameBytes && !withHeader) {
            ADD_FAILURE() << "a read of " << read.size() << " bytes";
            continue;
        }
        if (withHeader) {
            EXPECT_TRUE(std::equal(read.begin(), read.begin() + kHeaderBytes, frame)) << "the frame's own header";
        }
        frames.push_back({frame[18], frame[16] | frame[17] << 8, withHeader});
    }
    return frames;
}

// The reader runs ahead of the decoder: the end of a file is still queued
// when the next file opens, and is searched all the same; the new file's
// stream header goes onto that file's first frame. The decoder is held
// until the second file is open, with the whole first file queued.
TEST_F(Engine, EveryFrameOfConsecutiveFilesIsSearched)
{
    // If the first file did not fit into the queue, the reader would stop before opening the
    // second one while the decoder waits for exactly that, and the two would block each other
    // until the wait ran out.
    constexpr int kFrames = 15; // fewer than the queue's limit
    // Motion through the whole first file, none in the second.
    for (int minute : {0, 1}) {
        // The first clip's 15 frames end at 560 ms, so brightness up to 1,000 ms covers all of it;
        // from 0 to 0 leaves the second clip dark.
        Clip clip = At(minute, 1, 0, minute == 0 ? 1000 : 0);
        clip.frames = kFrames;
        clip.keyEvery = 5;
        Write(clip);
    }
    Start();
    // Both are atomic because the gate below reads them on the decoding side while the test sets
    // them for the next round.
    std::atomic<size_t> opened{0};
    std::atomic<int> held{0}; // the search's decoder
    decoders.beforeRead = [&](int decoder) {
        if (decoder == held) {
            ASSERT_TRUE(host.WaitForTimer(SearchTimer::FileProperty, opened));
        }
    };
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "key frames" : "every frame");
        engine->SetQuickSearch(quick);
        host.rows.clear();
        // The search opens two files and each reports its properties once, so two more than now
        // means that the second is open. This and the decoder's number must be set before the
        // search starts, or its first read could pass the gate.
        opened = host.Count(SearchTimer::FileProperty) + 2;
        held = decoders.created + 1;
        SearchAll();
        std::vector<DecodedFrame> expected;
        for (int minute : {0, 1})
            for (int number = 0; number < kFrames; number += quick ? 5 : 1)
                expected.push_back({minute, number, number == 0});
        EXPECT_EQ(Decoded(decoders.LastDecoderReads()), expected);
        EXPECT_LE(decoders.largestQueue.load(), CMsearchEngine::kThrottleHigh);
        EXPECT_EQ(host.rows.size(), 1u);
        // The count above is checked without stopping the test, so an empty list must not be
        // indexed here.
        EXPECT_EQ(host.rows.empty() ? "" : host.rows[0].start, "10 : 00 : 00");
        EXPECT_EQ(host.rows.empty() ? -1 : host.rows[0].item.startFile, 0);
    }
    engine.reset(); // its decoder's gate reads the counts above
}

// Files longer than the queue: the reader holds at 20 frames, and every
// picture of both files is searched.
TEST_F(Engine, TheEndOfALongFileIsSearchedWhenTheNextOneOpens)
{
    // The movement starts at 5,400 ms and lasts to the file's last picture, so it is found only if
    // the frames still queued when the next file opens are searched too.
    Write(At(0, 6, 5400, 6000));
    Write(At(1, 6, 1000, 2000));
    Start();
    // The start picture and whatever was shown before the search are taken out of the count.
    const int before = window.shown;
    SearchAll();
    EXPECT_EQ(window.shown - before, 2 * 6 * 25) << "every picture of both files";
    EXPECT_LE(decoders.largestQueue.load(), CMsearchEngine::kThrottleHigh);
    ASSERT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 05");
    EXPECT_EQ(host.rows[0].item.startFile, 0);
    EXPECT_EQ(host.rows[1].start, "10 : 01 : 01");
}

TEST_F(Engine, QuickSearchReadsKeyFramesOnly)
{
    Write(At(0, 8, 2000, 6000));
    Start();
    engine->SetQuickSearch(true);
    const int before = window.shown;
    SearchAll();
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    // Eight seconds hold eight key frames; the limit leaves room for one further picture.
    EXPECT_LE(window.shown - before, 9) << "one picture a second";
}

TEST_F(Engine, PlayFromARowPacesBySpeed)
{
    Write(At(0, 6, 2000, 4000));
    Start();
    SearchAll();
    ASSERT_EQ(host.rows.size(), 1u);
    for (int speed : {5, 0}) {
        engine->SetSpeed(speed);
        engine->SetPlayFromItem(true);
        const uint64_t before = clock.TickMs64();
        const size_t ended = host.Count(SearchTimer::RunEnded);
        engine->PlayFrom(host.rows[0].item);
        ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, ended + 1)) << speed;
        // Both limits leave a margin: 50 pictures at 510 ms are 25,500 ms against a floor of
        // 25,000, and 50 at 10 ms are 500 ms against a ceiling of 5,000.
        const uint64_t paced = clock.TickMs64() - before;
        // 2 s of pictures at 25 a second: 10 ms each at speed 5, 510 at 0.
        if (speed == 0) {
            EXPECT_GE(paced, 50u * 500) << "speed 0 waits 500 ms a picture";
        } else {
            EXPECT_LT(paced, 50u * 100) << "speed 5 adds no delay";
        }
    }
}

TEST_F(Engine, JumpShowsThePictureAtTheTime)
{
    Write(At(0, 6, 2000, 4000));
    Start();
    SearchAll();
    ASSERT_EQ(host.rows.size(), 1u);
    engine->JumpTo(host.rows[0].item, false);
    // The first JumpEnded came from the start picture in Start, so the jump's own is the second.
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::JumpEnded, 2));
    EXPECT_EQ(host.timeText, "10 : 00 : 03");
    // Together with the text above this pins the picture down: the row ends at 3,960 ms and the
    // shown second is still 3, so it is the last bright one.
    EXPECT_GE(engine->CurrentTime(), host.rows[0].item.end);
}

TEST_F(Engine, SearchUpToMotionPausesAtTheFirstMovement)
{
    Write(At(0, 6, 2000, 4000));
    Start();
    SearchAll(SearchMode::SearchToMotion);
    ASSERT_TRUE(Eventually([&] { return engine->IsPaused(); }));
    EXPECT_GE(engine->CurrentTime(), TimeOfDay(10, 0, 2));
    // Up to a second past the first bright picture is allowed, so the test does not depend on the
    // exact picture at which the threads come to rest.
    EXPECT_LT(engine->CurrentTime(), TimeOfDay(10, 0, 3));
    EXPECT_TRUE(host.rows.empty());
    engine->StopThreads();
    engine->Teardown(); // joins while paused
}

TEST_F(Engine, StopAfterTheFirstMovementWritesNoRowAndIdles)
{
    Write(At(0, 6, 2000, 4000));
    Start();
    SearchAll(SearchMode::SearchToMotion);
    ASSERT_TRUE(Eventually([&] { return engine->IsPaused(); }));
    engine->StopRun(); // the open span of a search up to a movement is not a row
    engine->SetRunning(false);
    EXPECT_EQ(engine->Mode(), SearchMode::Idle);
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(engine->CameraText(), "1.Camera");
    engine->StopThreads();
    engine->Teardown();
}

TEST_F(Engine, ProtectedFilesAskOnceAndAWrongAnswerRefuses)
{
    Write(Protected(At(0, 4, 1000, 2000), "1234"));
    Write(Protected(At(1, 4, 1000, 2000), "1234"));
    host.passwords = {std::string("bad")};
    Start(true, false);
    // The wrong answer ends the run that should have shown the start picture, so this wait
    // replaces the one in Start.
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded));
    EXPECT_EQ(host.passwordQuestions, 1);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].id, SearchMessage::WrongPassword);
    EXPECT_EQ(host.Count(SearchTimer::RunEnded), 1u);

    host.passwords = {std::string("1234")};
    SearchAll();
    // The count goes on from the refusal: one question then, and one for both files now.
    EXPECT_EQ(host.passwordQuestions, 2) << "the second file has the same digest";
    EXPECT_EQ(host.rows.size(), 2u);
}

// The search is asked for after the refusal, while the reader is still
// finding the start in the refused file (it has no index, so the reader
// scans it): the file is opened again and asked for, never decoded with the
// wrong key.
TEST_F(Engine, ASearchRightAfterAWrongAnswerAsksAgainAndSearches)
{
    Clip clip = Protected(At(0, 4, 1000, 2000), "1234");
    clip.index = QsfIndexPlacement::None;
    Write(clip);
    // The first answer is for the opening that is refused, the second for the opening by the
    // search.
    host.passwords = {std::string("bad"), std::string("1234")};
    std::atomic<bool> first{true};
    host.onScanProgress = [&] {
        // The order of the conditions matters: the flag is used up only once the refusal has been
        // counted. Exchanged first, a progress call before that would spend it and the search
        // would not be started.
        if (host.Count(SearchTimer::RunEnded) == 1 && first.exchange(false))
            engine->StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    };
    Start(true, false);
    ASSERT_TRUE(host.WaitForTimer(SearchTimer::RunEnded, 2));
    // Shows that the moment under test was reached; without a scan in progress the callback would
    // not have run.
    EXPECT_FALSE(first) << "the search was asked for during the scan";
    EXPECT_EQ(host.passwordQuestions, 2);
    EXPECT_EQ(decoders.created, 1) << "the refused file is never decoded";
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, SearchMessage::WrongPassword);
    EXPECT_EQ(host.rows.size(), 1u);
}

TEST_F(Engine, SizeChangeRestartsTheDecoderAndFlushesThePendingRow)
{
    // The first clip is bright up to its last picture, so its span is still open when the size
    // changes, and the second is bright from its first. Without the flush there would be no end at
    // 10:00:03 and no separate row for 10:01.
    Write(At(0, 4, 2000, 4000, 352, 288));
    Write(At(1, 4, 0, 1000, 704, 576));
    Start();
    const int created = decoders.created;
    const int shown = window.shown;
    SearchAll();
    // At least one decoder for each size; the difference leaves out the one that showed the start
    // picture.
    EXPECT_GE(decoders.created - created, 2);
    EXPECT_EQ(window.shown - shown, 2 * 4 * 25) << "every picture of both sizes";
    ASSERT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 02");
    EXPECT_EQ(host.rows[0].end, "10 : 00 : 03") << "flushed at the change";
    EXPECT_EQ(host.rows[0].item.end, TimeOfDay(10, 0, 3, 960)) << "with the first size's last picture";
    EXPECT_EQ(host.rows[1].start, "10 : 01 : 00");
    const auto sizes = window.Sizes();
    EXPECT_EQ(sizes.back(), (std::pair<int, int>{704, 576}));
}

TEST_F(Engine, WithoutAServerTheRunEndsWithOneMessage)
{
    Write(At(0, 4, 1000, 2000));
    // Recordings are read and shown without the server too, so Start still waits for the start
    // picture; the error appears with the search.
    Start(false);
    SearchAll();
    ASSERT_FALSE(host.messages.empty());
    // The clip has 100 pictures, and the error must not be repeated for each. It is counted by its
    // text, so other messages would not disturb the check.
    EXPECT_EQ(std::count_if(host.messages.begin(), host.messages.end(),
                            [](const auto& m) { return m.text == "error in processframe -1"; }),
              1)
        << "shown once, then the run ends";
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(engine->Mode(), SearchMode::Idle);
}

TEST_F(Engine, SaveImageAsksForAPathAndWritesOnlyWhatWasAgreed)
{
    Write(At(0, 4, 1000, 2000));
    // Nothing to save or print before a recording was opened.
    engine = std::make_unique<CMsearchEngine>(Parts());
    engine->SaveImage();
    engine->Print();
    EXPECT_TRUE(host.saveDefaultNames.empty());
    EXPECT_TRUE(window.printed.empty());
    engine.reset();

    Start();
    // The file has to exist for the overwrite question to be asked; the temporary stream closes it
    // at once.
    std::ofstream(*qarn::platform::Volumes::Instance().ResolvePath("C:\\shot.BMP", qarn::platform::Access::Write))
        << "kept";
    const SaveImageChoice fresh{"C:\\new.JPG", false};
    const SaveImageChoice taken{"C:\\shot.BMP", true};
    // `choices` are the answers to successive requests for a path, with nullopt for cancel, and
    // `overwrite` those to the question about an existing file. `saved` lists what the window was
    // asked to save, so it holds an entry even where the window then fails.
    struct Case {
        const char* name;
        std::vector<std::optional<SaveImageChoice>> choices;
        std::vector<bool> overwrite;
        bool windowSaves;
        std::vector<SaveImageChoice> saved;
        std::vector<std::string> messages;
    };
    const std::string again = "Please select a different path.";
    const std::string done = "The recording screen is saved.";
    const std::string failed = "Your task has been failed. Please try again.";
    const Case cases[] = {
        {"cancelled", {std::nullopt}, {}, true, {}, {}},
        {"a new file", {fresh}, {}, true, {fresh}, {done}},
        {"the window fails", {fresh}, {}, false, {fresh}, {failed}},
        {"overwrite agreed", {taken}, {true}, true, {taken}, {done}},
        {"overwrite refused, then cancelled", {taken, std::nullopt}, {false}, true, {}, {again}},
        {"overwrite refused, then a new file", {taken, fresh}, {false}, true, {fresh}, {again, done}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One engine serves all cases, so the prepared answers and the records of the case before
        // are replaced; leftovers would shift the counts below.
        host.savePaths.assign(c.choices.begin(), c.choices.end());
        host.yesNoAnswers.assign(c.overwrite.begin(), c.overwrite.end());
        host.questions.clear();
        host.messages.clear();
        host.saveDefaultNames.clear();
        window.saved.clear();
        window.saveSucceeds = c.windowSaves;
        engine->SaveImage();
        ASSERT_EQ(window.saved.size(), c.saved.size());
        for (size_t i = 0; i < c.saved.size(); ++i) {
            EXPECT_EQ(window.saved[i].path, c.saved[i].path);
            EXPECT_EQ(window.saved[i].bitmap, c.saved[i].bitmap);
        }
        std::vector<std::string> texts;
        for (const auto& m : host.messages)
            texts.push_back(m.text);
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(host.questions.size(), c.overwrite.size());
        for (const std::string& q : host.questions)
            EXPECT_EQ(q, "C:\\shot.BMP Already exists, Do you want to Overwrite?");
        ASSERT_FALSE(host.saveDefaultNames.empty());
        // The date is the recording's own, not that of the folder, which is named 202402 and the
        // test's number.
        EXPECT_EQ(host.saveDefaultNames[0], "20240105-100000.000-01") << "date, shown time, camera from 1";
    }
    // Holds because the last case ends with a saved picture; a case added after it must do so too.
    EXPECT_EQ(host.messages.back().id, SearchMessage::Saved);
}

TEST_F(Engine, PrintNeedsAPrinterUnlessAllowedWithoutTheCheck)
{
    Write(At(0, 4, 1000, 2000));
    Start();
    struct Case {
        bool printer;
        bool unchecked;
        bool printed;
    };
    // The check can be switched off: with no printer and no check the picture is printed all the
    // same, while with the check there is one message and nothing reaches the window.
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "printer " << c.printer << ", unchecked " << c.unchecked);
        host.printer = c.printer;
        host.messages.clear();
        window.printed.clear();
        engine->SetPrintWithoutPrinterCheck(c.unchecked);
        engine->Print();
        ASSERT_EQ(window.printed.size(), c.printed ? 1u : 0u);
        if (c.printed) {
            const auto& p = window.printed[0];
            EXPECT_EQ((std::array{p.stamp.year, p.stamp.month, p.stamp.day}), (std::array{2024, 1, 5}));
            // The start picture is the one on show, so the stamp is the clip's first moment,
            // 10:00:00.000.
            EXPECT_EQ((std::array{p.stamp.hour, p.stamp.minute, p.stamp.second, p.stamp.millisecond}),
                      (std::array{10, 0, 0, 0}));
            EXPECT_EQ(p.camera, 1);
            EXPECT_EQ(p.title, "Camera") << "the name of \"1.Camera\"";
            EXPECT_TRUE(host.messages.empty());
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].id, SearchMessage::NoPrinter);
        }
    }
}

} // namespace
