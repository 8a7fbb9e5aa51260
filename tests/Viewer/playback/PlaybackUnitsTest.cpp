// Small units of playback: times of day, stream commands, timers, the
// packet queue.

#include "Viewer/playback/MultimediaTimer.h"
#include "Viewer/playback/PacketQueue.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/playback/StreamCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

TEST(SlotTime, ComposeAndSplitWithCarries)
{
    SlotTime value = 0;
    ComposeTimeMs(1, 30, 0, 0, 1, value);
    EXPECT_EQ(value, 31800000u);
    struct Case {
        SlotTime value;
        int hour, minute, second, ms, repeated;
    };
    const Case cases[] = {
        {31800000u, 1, 30, 0, 0, 1},
        {2u * 10000000 + 3600000, 2, 0, 0, 0, 0},
        {46u * 10000000 + 3599999 + 1, 0, 0, 0, 0, 0},
        {3u * 10000000 + 61234, 1, 1, 1, 234, 1},
        // One hour and 59 minutes added: still one hour carried, not two.
        {2u * 10000000 + 119 * 60000 + 5000, 2, 59, 5, 0, 0},
        {0u + 120 * 60000, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int h, m, s, ms, r;
        SplitTimeValue(c.value, h, m, s, ms, r);
        EXPECT_EQ(std::vector<int>({h, m, s, ms, r}), std::vector<int>({c.hour, c.minute, c.second, c.ms, c.repeated}))
            << c.value;
    }
}

TEST(StreamCommand, EncodingsOfTheTable)
{
    StreamCommandBuilder builder;
    const uint8_t* bytes = nullptr;
    int length = 0;
    const uint8_t step[5] = {0x90, 0x5F, 0x01, 0x00, 1}; // 90000, forwards
    builder.Build(streamcmd::kStep, step, bytes, length);
    const std::vector<uint8_t> expected = {0, 6, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1, 0x5F, 0x90, 1};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), expected);

    builder.Build(streamcmd::kStart, step, bytes, length);
    EXPECT_EQ(length, -1);
    builder.Build(streamcmd::kStart, nullptr, bytes, length);
    EXPECT_EQ(length, 12);
    builder.Build(0x12345, nullptr, bytes, length);
    EXPECT_EQ(length, -1);

    uint8_t open[0x48] = {'a', 'b', 'c'};
    open[0x40] = 7;
    builder.Build(0x60001, open, bytes, length);
    ASSERT_EQ(length, 12 + 11);
    EXPECT_EQ(bytes[12 + 1], 4);
    EXPECT_EQ(bytes[12 + 5], 0);
    EXPECT_EQ(bytes[12 + 6], 7);
}

TEST(StreamCommand, DecodingRefusesPayloadsPastTheBytes)
{
    const uint8_t shortHead[8] = {};
    StreamCommandView view;
    EXPECT_FALSE(DecodeStreamCommand(shortHead, sizeof shortHead, view));
    const uint8_t lying[13] = {0, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 1};
    EXPECT_FALSE(DecodeStreamCommand(lying, sizeof lying, view));
    const uint8_t seek[16] = {0, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0};
    ASSERT_TRUE(DecodeStreamCommand(seek, sizeof seek, view));
    EXPECT_EQ(view.PayloadU32(0), 256u);
    EXPECT_EQ(view.PayloadU8(9), 0);
}

struct CountingStdTimer : CStdTimer {
    using CStdTimer::CStdTimer;
    int ticks = 0;
    void OnTimer() override { ++ticks; }
};

TEST(StdTimer, StartStopAndRefusedKill)
{
    ManualTimerHost host;
    CountingStdTimer timer(host);
    EXPECT_EQ(timer.Stop(), 1);
    EXPECT_EQ(timer.Start(15), 1);
    EXPECT_EQ(timer.Start(15), 0);
    EXPECT_EQ(host.LiveTimers(), 1u);
    host.Tick();
    EXPECT_EQ(timer.ticks, 1);

    host.FailKills(1);
    EXPECT_EQ(timer.Stop(), 0);
    EXPECT_TRUE(timer.IsRunning());
    host.Tick(); // no longer in the map: nothing happens
    EXPECT_EQ(timer.ticks, 1);
    EXPECT_EQ(timer.Stop(), 1);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(host.LiveTimers(), 0u);

    {
        CountingStdTimer running(host);
        running.Start(15);
    }
    EXPECT_EQ(host.LiveTimers(), 0u);
}

struct CountingMultimediaTimer : CMultimediaTimer {
    std::atomic<int> ticks{0};
    bool stopInTick = false;
    void OnTimer() override
    {
        if (++ticks >= 3 && stopInTick)
            Stop();
    }
    ~CountingMultimediaTimer() override { Stop(); }
};

bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(MultimediaTimer, TicksOnItsThreadUntilStopped)
{
    CountingMultimediaTimer timer;
    EXPECT_EQ(timer.Start(1), 1);
    EXPECT_EQ(timer.Start(1), 0);
    ASSERT_TRUE(WaitFor([&] { return timer.ticks >= 3; }));
    EXPECT_EQ(timer.Stop(), 1);
    const int after = timer.ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(timer.ticks, after);
    EXPECT_EQ(timer.Stop(), 1);
}

TEST(MultimediaTimer, ATickMayStopItsOwnTimer)
{
    CountingMultimediaTimer timer;
    timer.stopInTick = true;
    ASSERT_EQ(timer.Start(1), 1);
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(timer.ticks, 3);
    EXPECT_EQ(timer.Start(1), 1); // and starts again
}

// Runs body on a thread of its own; a body still running after a generous
// deadline (a deadlock) aborts the test program instead of hanging it.
void RunWithWatchdog(const std::function<void()>& body)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread runner([&] {
        body();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "watchdog: the timer scenario did not finish\n");
            std::abort();
        }
    }
    runner.join();
}

// Marks the end of the thread that registered it, once that thread exits
// (after lingering a little): a join sees the mark, a detached thread would
// most often not have set it yet.
struct ThreadEndMark {
    std::shared_ptr<std::atomic<bool>> ended;
    ~ThreadEndMark()
    {
        if (!ended)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        *ended = true;
    }
};

void MarkThisThreadsEnd(const std::shared_ptr<std::atomic<bool>>& ended)
{
    thread_local ThreadEndMark mark;
    mark.ended = ended;
}

// Stops itself in its third tick (and, if asked, starts again there).
struct SelfStoppingTimer : CMultimediaTimer {
    std::atomic<int> ticks{0};
    std::shared_ptr<std::atomic<bool>> threadEnded = std::make_shared<std::atomic<bool>>(false);
    bool restartInTick = false;
    void OnTimer() override
    {
        if (++ticks != 3)
            return;
        MarkThisThreadsEnd(threadEnded);
        Stop();
        if (restartInTick)
            Start(1);
    }
    ~SelfStoppingTimer() override { Stop(); }
};

TEST(MultimediaTimer, SelfStopThenDestroyJoinsTheThread)
{
    RunWithWatchdog([] {
        std::shared_ptr<std::atomic<bool>> threadEnded;
        {
            SelfStoppingTimer timer;
            threadEnded = timer.threadEnded;
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }));
        } // destroyed while the stopped thread may still run
        EXPECT_TRUE(*threadEnded);
    });
}

TEST(MultimediaTimer, SelfStopThenRestartTicksAgain)
{
    RunWithWatchdog([] {
        SelfStoppingTimer timer;
        ASSERT_EQ(timer.Start(1), 1);
        ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }));
        EXPECT_EQ(timer.Start(1), 1); // joins the stopped thread first
        EXPECT_TRUE(*timer.threadEnded);
        EXPECT_EQ(timer.Start(1), 0);
        ASSERT_TRUE(WaitFor([&] { return timer.ticks >= 6; }));
        EXPECT_EQ(timer.Stop(), 1);
        EXPECT_FALSE(timer.IsRunning());
        EXPECT_EQ(timer.Stop(), 1);
    });
}

TEST(MultimediaTimer, ATickMayStopAndRestartItsOwnTimer)
{
    RunWithWatchdog([] {
        std::shared_ptr<std::atomic<bool>> threadEnded;
        {
            SelfStoppingTimer timer;
            threadEnded = timer.threadEnded;
            timer.restartInTick = true;
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(WaitFor([&] { return timer.ticks >= 6; }));
            EXPECT_TRUE(timer.IsRunning());
        } // joins both the first thread and the one started in its tick
        EXPECT_TRUE(*threadEnded);
    });
}

struct StoppingOtherTimer : CMultimediaTimer {
    CMultimediaTimer* other = nullptr;
    std::atomic<bool> stoppedOther{false};
    void OnTimer() override
    {
        if (!stoppedOther) {
            other->Stop();
            stoppedOther = true;
        }
    }
    ~StoppingOtherTimer() override { Stop(); }
};

TEST(MultimediaTimer, ATickMayStopAnotherTimer)
{
    RunWithWatchdog([] {
        CountingMultimediaTimer other;
        StoppingOtherTimer stopper;
        stopper.other = &other;
        ASSERT_EQ(other.Start(1), 1);
        ASSERT_EQ(stopper.Start(1), 1);
        ASSERT_TRUE(WaitFor([&] { return stopper.stoppedOther.load(); }));
        EXPECT_FALSE(other.IsRunning());
        EXPECT_EQ(stopper.Stop(), 1);
        const int before = other.ticks;
        EXPECT_EQ(other.Start(1), 1);
        ASSERT_TRUE(WaitFor([&] { return other.ticks > before; }));
    });
}

struct SelfDestroyingTimer : CMultimediaTimer {
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> threadEnded = std::make_shared<std::atomic<bool>>(false);
    void OnTimer() override
    {
        MarkThisThreadsEnd(threadEnded);
        const auto mark = destroyed;
        delete this;
        *mark = true;
    }
    ~SelfDestroyingTimer() override { Stop(); }
};

TEST(MultimediaTimer, ATickMayDestroyItsOwnTimer)
{
    RunWithWatchdog([] {
        auto* timer = new SelfDestroyingTimer;
        const auto destroyed = timer->destroyed;
        const auto threadEnded = timer->threadEnded;
        ASSERT_EQ(timer->Start(1), 1);
        ASSERT_TRUE(WaitFor([&] { return destroyed->load(); }));
        // The thread left behind is joined by the next use of any timer.
        CountingMultimediaTimer next;
        EXPECT_EQ(next.Stop(), 1);
        EXPECT_TRUE(*threadEnded);
    });
}

TEST(MultimediaTimer, UnknownIdentifierDoesNothing)
{
    CMultimediaTimer::MultimediaTimerProc(0xFFFFFFF0u);
    CStdTimer::StdTimerProc(0xFFFFFFF0u);
}

TEST(PacketQueue, ClearEmptiesAndToleratesEmpty)
{
    CPacketQueue queue;
    queue.Clear();
    const uint8_t bytes[3] = {1, 2, 3};
    queue.Add(bytes, 3, 7);
    queue.Add(bytes, 2, 8);
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Head().data.size(), 3u);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
}

} // namespace
