/*
 * Runs a PosReader on a small point-of-sale file of four transactions, five seconds apart from
 * 10:00:00, and checks what it reports. The fixture writes the file, holds the play state, fake
 * clock and site clock the reader works from, and passes one Reports object for all three of its
 * outputs. A typical test sets the requested time and mode, opens the file, waits for the first
 * view message and then gives commands. The reader reports from its own thread, so tests wait on
 * Reports while it runs and stop it before they read fields without the lock.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "TimeLineFakes.h"
#include "Platform/Messages.h"
#include "Viewer/playback/windows/PosReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;
using test::SlotTimeAt;

// Everything the reader reports, from whichever thread, under one lock.
class Reports final : public PosSiteLink, public PosListView, public ViewMessages {
public:
    void ListEnded(bool forwards) override { Record([&] { ended.push_back(forwards); }); }
    void SetShownTime(SlotTime time) override { Record([&] { shownTime = time; }); }
    void SetOpenState(bool open) override { Record([&] { openState = open; }); }
    void SetLines(const std::vector<std::string>& value) override { Record([&] { lines = value; }); }
    void PostSelection(int line) override { Record([&] { selections.push_back(line); }); }
    void PlaceAndShow(const ViewRect&) override { Record([&] { shown = true; }); }
    void HideList() override { Record([&] { shown = false; }); }
    void SetHighlight(bool value) override { Record([&] { highlighted = value; }); }
    intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        Record([&] { messages.push_back({message, wParam, lParam, false}); });
        return 1;
    }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        Record([&] { messages.push_back({message, wParam, lParam, true}); });
    }

    // Waits (bounded) until the reports satisfy `done`; reads them under the lock.
    bool WaitUntil(const std::function<bool()>& done)
    {
        // `done` runs with the lock held, so it reads the fields directly; a call to Read or
        // Selections in it would lock the same non-recursive mutex again.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), done);
    }
    // The plain `auto` return type copies what `read` gives while the lock is held, so the caller
    // keeps no reference into fields the reader may still change.
    template <class Fn>
    auto Read(Fn read)
    {
        std::lock_guard lock(m_mutex);
        return read();
    }

    std::vector<bool> ended;
    SlotTime shownTime = 0;
    bool openState = false;
    std::vector<std::string> lines;
    std::vector<int> selections;
    bool shown = false;
    bool highlighted = false;
    std::vector<test::SentMessage> messages;

private:
    template <class Change>
    void Record(Change change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class PosReaderTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}};
    const std::string path = "C:\\QarnTech\\Qarn\\20240105\\POS_100000_1.XML";
    PlayState state;
    std::atomic<int> paceAdjustment{0};
    platform::FakeClock clock;
    Reports reports;
    std::atomic<SlotTime> siteClock{kNoSlotTime};
    // Declared after the state, clocks and reports it works with, so that it is destroyed before
    // them; members go in reverse order of declaration.
    std::unique_ptr<PosReader> reader
        = std::make_unique<PosReader>(PosReaderServices{state, paceAdjustment, clock, reports, reports, reports});
    const std::vector<SlotTime> times = {SlotTimeAt(10, 0, 0, 0, 0), SlotTimeAt(10, 0, 5, 0, 0),
        SlotTimeAt(10, 0, 10, 0, 0), SlotTimeAt(10, 0, 15, 0, 0)};

    void SetUp() override
    {
        test::WriteBytes(drives.HostOf(path),
            test::PosXml({{"2024-01-05T10:00:00.000"}, {"2024-01-05T10:00:05.000"}, {"2024-01-05T10:00:10.000"},
                {"2024-01-05T10:00:15.000", 0, 0, "TOTAL 9.99"}}));
    }
    void Request(int hour, int minute, int second, PlayMode mode)
    {
        state.hour = hour;
        state.minute = minute;
        state.second = second;
        state.playMode = mode;
    }
    // The wait makes sure the reader has shown its first line before the test gives a command. A
    // failed open returns at once, without the ten-second wait.
    bool OpenAndShowFirst()
    {
        if (!reader->OpenFile(path, 3, ViewRect{0, 0, 100, 100}, &siteClock))
            return false;
        return reports.WaitUntil([&] { return !reports.messages.empty(); });
    }
    size_t Selections()
    {
        return reports.Read([&] { return reports.selections.size(); });
    }
};

TEST_F(PosReaderTest, OpenListsTheTransactionsWithTheirTimes)
{
    Request(10, 0, 0, kPlayPause);
    ASSERT_TRUE(OpenAndShowFirst());
    EXPECT_EQ(reader->ItemTimes(), times);
    EXPECT_EQ(reports.Read([&] { return reports.lines; }),
        (std::vector<std::string>{"-> [10:00:00] SALE", "-> [10:00:05] SALE", "-> [10:00:10] SALE",
            "-> [10:00:15] TOTAL 9.99"}));
    EXPECT_TRUE(reports.Read([&] { return reports.openState && reports.shown; }));
    EXPECT_TRUE(reader->ShowsChannel(3));
    reader->Stop();
    EXPECT_FALSE(reports.Read([&] { return reports.openState || reports.shown; }));
}

TEST_F(PosReaderTest, FirstLineFollowsTheRequestedTimeAndMode)
{
    struct Case {
        const char* name;
        int hour, minute, second;
        PlayMode mode;
        PosMode posMode;
        int line;
    };
    const Case cases[] = {
        {"end of day, paused", 23, 59, 59, kPlayPause, PosMode::None, 3},
        {"midnight, paused", 0, 0, 0, kPlayPause, PosMode::None, 0},
        {"midnight, playing forwards", 0, 0, 0, kPlayForward, PosMode::PlayForward, 0},
        {"midnight, playing backwards", 0, 0, 0, kPlayBackward, PosMode::PlayBackward, 3},
        {"between two lines", 10, 0, 7, kPlayForward, PosMode::PlayForward, 2},
        {"before the first", 9, 30, 0, kPlayForward, PosMode::PlayForward, 0},
        {"after the last", 11, 0, 0, kPlayForward, PosMode::PlayForward, 3},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_unique<PosReader>(PosReaderServices{state, paceAdjustment, clock, reports, reports, reports});
        if (c.posMode == PosMode::PlayForward)
            fresh->PlayForward();
        if (c.posMode == PosMode::PlayBackward)
            fresh->PlayBackward();
        Request(c.hour, c.minute, c.second, c.mode);
        reports.Read([&] { reports.selections.clear(); return 0; });
        ASSERT_TRUE(fresh->OpenFile(path, 3, ViewRect{}, &siteClock)) << c.name;
        // Read with no wait, so the test counts on the first selection being posted before
        // OpenFile returns.
        EXPECT_EQ(reports.Read([&] { return reports.selections.front(); }), c.line) << c.name;
        fresh->Stop();
    }
}

TEST_F(PosReaderTest, PlayingForwardsPastTheLastLineEndsOnceAndPauses)
{
    Request(0, 0, 0, kPlayPause);
    ASSERT_TRUE(OpenAndShowFirst());
    // Later than the last line at 10:00:15, so all four lines are due and the reader can run to
    // the end without this clock being moved again.
    siteClock = SlotTimeAt(10, 5, 0, 0, 0);
    state.playMode = kPlayForward;
    reader->SetMode(kPlayForward);
    ASSERT_TRUE(reports.WaitUntil([&] { return !reports.ended.empty(); }));
    reader->Stop();
    EXPECT_EQ(reports.ended, std::vector<bool>{true});
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_TRUE(reader->IsPaused());
    EXPECT_EQ(reports.selections.back(), 3);
    EXPECT_EQ(reports.shownTime, times[3]);
}

// A play command that comes while the reader is between its turns (here in
// its pause after a step) wakes a reader that is not waiting. Running on to
// the end, it still reports the end once: a second report would ask the site
// for the next file twice.
TEST_F(PosReaderTest, APlayCommandBetweenTurnsStillEndsOnce)
{
    // In Block mode a sleeping reader stays asleep until Advance is called, which holds it between
    // two turns for as long as the test needs.
    platform::FakeClock turns(platform::FakeClock::SleepMode::Block);
    reader = std::make_unique<PosReader>(PosReaderServices{state, paceAdjustment, turns, reports, reports, reports});
    auto asleep = [&] {
        for (int i = 0; i < 500 && turns.Sleepers() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return turns.Sleepers() == 1;
    };
    Request(0, 0, 0, kPlayPause);
    ASSERT_TRUE(OpenAndShowFirst()); // then it waits for a command
    siteClock = SlotTimeAt(10, 5, 0, 0, 0);
    reader->SetMode(kPlayStepForward);
    ASSERT_TRUE(asleep()); // woken by the step, in its pause before it
    state.playMode = kPlayForward;
    reader->SetMode(kPlayForward);
    // Turns go by until the end is reported and the reader waits for the
    // next command with no wake-up pending: a second report would have come
    // by then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto endedAndWaiting = [&] {
        return reports.Read([&] { return !reports.ended.empty(); }) && reader->WaitsForCommand();
    };
    // The fake clock moves, 10 at a time, only while the reader sleeps on it; otherwise this
    // thread yields to let the reader work. The deadline uses the real clock, so the loop ends
    // even if the reader never gets there.
    while (!endedAndWaiting() && std::chrono::steady_clock::now() < deadline) {
        if (turns.Sleepers() == 1)
            turns.Advance(10);
        else
            std::this_thread::yield();
    }
    EXPECT_TRUE(endedAndWaiting()) << reports.Read([&] { return reports.ended.size(); }) << " ends, paused "
                                   << reader->IsPaused() << ", sleepers " << turns.Sleepers();
    EXPECT_EQ(reports.Read([&] { return reports.ended; }), std::vector<bool>{true});
    // The stop wakes the reader into one more pause.
    std::atomic<bool> stopped{false};
    // Stop runs on a second thread because it can't finish while the reader sleeps on the fake
    // clock, and this thread has to keep advancing that clock.
    std::thread stopper([&] {
        reader->Stop();
        stopped = true;
    });
    while (!stopped) {
        turns.Advance(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
    EXPECT_EQ(reports.Read([&] { return reports.ended; }), std::vector<bool>{true});
    EXPECT_TRUE(reader->AtEnd());
    // `turns` is local to the test, while the reader belongs to the fixture and would outlive it,
    // so the reader is destroyed here first.
    reader.reset();
}

TEST_F(PosReaderTest, PreviousTransactionFromTheFirstLineEndsBackwards)
{
    Request(0, 0, 0, kPlayPause);
    ASSERT_TRUE(OpenAndShowFirst());
    state.playMode = kPlayStepBackward;
    reader->SetMode(kPlayStepBackward);
    ASSERT_TRUE(reports.WaitUntil([&] { return !reports.ended.empty(); }));
    reader->Stop();
    EXPECT_EQ(reports.ended, std::vector<bool>{false});
    EXPECT_FALSE(reader->AtEnd());
}

TEST_F(PosReaderTest, StepsShowEachLineAtOnceAndSetTheSiteClock)
{
    Request(10, 0, 0, kPlayPause);
    siteClock = 0;
    ASSERT_TRUE(OpenAndShowFirst());
    state.playMode = kPlayStepForward;
    for (const int line : {0, 1, 2, 3}) {
        // Counted before the command, since the reader may post the new selection before SetMode
        // returns.
        const size_t before = Selections();
        reader->SetMode(kPlayStepForward);
        ASSERT_TRUE(reports.WaitUntil([&] { return reports.selections.size() == before + 1; })) << line;
        EXPECT_EQ(reports.Read([&] { return reports.selections.back(); }), line);
        // Read with no further wait, so this relies on the site clock being set before the
        // selection is posted.
        EXPECT_EQ(siteClock.load(), times[line]);
    }
    reader->Stop();
    int firstShown = 0;
    for (const test::SentMessage& m : reports.messages) {
        if (m.message == msg::WM_FILE_OPEN_AND_COMMAND) {
            ++firstShown;
            EXPECT_EQ(m.wParam, 3u);
            EXPECT_TRUE(m.posted);
        }
    }
    EXPECT_EQ(firstShown, 1);
    EXPECT_TRUE(reader->HasFirstPicture());
}

TEST_F(PosReaderTest, ClicksSendTheirMessages)
{
    Request(10, 0, 0, kPlayPause);
    ASSERT_TRUE(OpenAndShowFirst());
    reader->Stop();
    reports.messages.clear();
    reader->ButtonDown();
    reader->ButtonDown();
    reader->DoubleClick();
    reader->ButtonUp(2);
    reader->ButtonUp(-1);
    EXPECT_TRUE(reports.highlighted);
    EXPECT_EQ(reports.messages, (std::vector<test::SentMessage>{
                                    {msg::WM_CHANNEL_REQUEST, msg::kChannelSelect, 3, true},
                                    {msg::WM_CHANNEL_REQUEST, msg::kChannelAlone, 3, true},
                                    {msg::WM_GOTO_PACKED_TIME, times[2], 0, false},
                                }));
}

TEST_F(PosReaderTest, FileThatDoesNotParseLeavesTheListEmpty)
{
    test::WriteBytes(drives.HostOf(path), "<POS><Name>x</Name><TransactionItem>");
    // Set to true first, so the check below shows that the failed open itself reports the closed
    // state.
    reports.openState = true;
    EXPECT_FALSE(reader->OpenFile(path, 3, ViewRect{}, &siteClock));
    EXPECT_TRUE(reader->Lines().empty());
    EXPECT_TRUE(reports.lines.empty());
    EXPECT_FALSE(reports.openState);
    EXPECT_FALSE(reader->HasFirstPicture());
    EXPECT_FALSE(reader->OpenFile("C:\\missing.xml", 3, ViewRect{}, &siteClock));
}

// Hours, minutes and seconds are padded to two digits, and the & stays as it is. Of the modes
// tried, 1 and 4 get 10 points, and 6, 9 and 16 get 8.
TEST(PosText, LinesAndFonts)
{
    EXPECT_EQ(PosLineText(9, 5, 7, "A & B"), "-> [09:05:07] A & B");
    for (const auto& [mode, points] : {std::pair{1, 10}, {4, 10}, {9, 8}, {16, 8}, {6, 8}})
        EXPECT_EQ(PosFontPoints(mode), points) << mode;
}

} // namespace
} // namespace qarn::playback
