// The play timers: standard timers driven by their host, multimedia timers
// ticking on threads of their own.

#include "Viewer/playback/MultimediaTimer.h"
#include "Viewer/playback/StdTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a test waits for: long enough for a loaded machine, short enough that
// a fault fails the test instead of hanging it.
constexpr auto kPatience = 20s;

// A count that threads raise and a test waits on.
class Counter {
public:
    int Add()
    {
        std::lock_guard lock(m_mutex);
        ++m_value;
        m_changed.notify_all();
        return m_value;
    }
    int Value() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    bool WaitAtLeast(int value) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_value >= value; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_value = 0;
};

// A flag set once by one thread and awaited by others.
class Flag {
public:
    void Set()
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    bool IsSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_set;
    }
    bool Wait() const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_set; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
};

// A latch for `expected` threads: each arrives and waits until all have; false
// when they did not all arrive in time.
class Rendezvous {
public:
    explicit Rendezvous(int expected) : m_expected(expected) {}
    bool ArriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        return m_changed.wait_for(lock, kPatience, [&] { return m_arrived >= m_expected; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_expected;
    int m_arrived = 0;
};

// Runs body on a thread of its own; a body still running after a generous
// deadline (a deadlock) aborts the test program instead of hanging it.
void RunWithWatchdog(const std::function<void()>& body)
{
    Flag done;
    std::thread runner([&] {
        body();
        done.Set();
    });
    if (!done.Wait() && !done.Wait() && !done.Wait()) {
        std::fprintf(stderr, "watchdog: the timer scenario did not finish\n");
        std::abort();
    }
    runner.join();
}

// Sets a flag when the thread that registered it exits, after lingering a
// little: a join sees it set, a thread left running would most often not
// have set it yet.
struct ThreadEndMark {
    std::shared_ptr<Flag> ended;
    ~ThreadEndMark()
    {
        if (!ended)
            return;
        std::this_thread::sleep_for(20ms);
        ended->Set();
    }
};

void MarkThisThreadsEnd(const std::shared_ptr<Flag>& ended)
{
    thread_local ThreadEndMark mark;
    mark.ended = ended;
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

TEST(StdTimer, TicksReachOnlyTheTimersOfTheirOwnHost)
{
    ManualTimerHost firstHost;
    ManualTimerHost secondHost;
    CountingStdTimer first(firstHost);
    CountingStdTimer second(secondHost);
    ASSERT_EQ(first.Start(15), 1);
    ASSERT_EQ(second.Start(15), 1); // the same identifier, in another host

    firstHost.Tick();
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 0);
    secondHost.Tick();
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 1);

    CStdTimer::StdTimerProc(firstHost, 0xFFFFFFF0u); // never started
    EXPECT_EQ(first.ticks, 1);
    ASSERT_EQ(first.Stop(), 1);
    CStdTimer::StdTimerProc(firstHost, 1); // a late tick of the stopped timer
    CStdTimer::StdTimerProc(secondHost, 1);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 2);
}

struct CountingMultimediaTimer : CMultimediaTimer {
    Counter ticks;
    bool stopInTick = false;
    std::shared_ptr<Flag> threadEnded = std::make_shared<Flag>();
    void OnTimer() override
    {
        MarkThisThreadsEnd(threadEnded);
        if (ticks.Add() >= 3 && stopInTick)
            Stop();
    }
    ~CountingMultimediaTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, TicksOnItsThreadUntilStopped)
{
    RunWithWatchdog([] {
        CountingMultimediaTimer timer;
        EXPECT_EQ(timer.Start(1), 1);
        EXPECT_EQ(timer.Start(1), 0);
        ASSERT_TRUE(timer.ticks.WaitAtLeast(3));
        EXPECT_EQ(timer.StopAndWait(), 1);
        EXPECT_FALSE(timer.IsRunning());
        EXPECT_TRUE(timer.threadEnded->IsSet()) << "the thread that ticked is gone: no tick can follow";
        EXPECT_EQ(timer.Stop(), 1);
    });
}

TEST(MultimediaTimer, DestroyingARunningTimerJoinsItsThread)
{
    RunWithWatchdog([] {
        std::shared_ptr<Flag> threadEnded;
        {
            CountingMultimediaTimer timer;
            threadEnded = timer.threadEnded;
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(timer.ticks.WaitAtLeast(1));
        }
        EXPECT_TRUE(threadEnded->IsSet());
    });
}

TEST(MultimediaTimer, ATickMayStopItsOwnTimer)
{
    RunWithWatchdog([] {
        CountingMultimediaTimer timer;
        timer.stopInTick = true;
        ASSERT_EQ(timer.Start(1), 1);
        ASSERT_TRUE(timer.ticks.WaitAtLeast(3));
        EXPECT_EQ(timer.StopAndWait(), 1); // joins the thread that stopped itself
        EXPECT_TRUE(timer.threadEnded->IsSet());
        EXPECT_EQ(timer.ticks.Value(), 3);
        EXPECT_EQ(timer.Start(1), 1); // and starts again
        EXPECT_TRUE(timer.ticks.WaitAtLeast(4));
    });
}

// Stops itself in its third tick (and, if asked, starts again there).
struct SelfStoppingTimer : CMultimediaTimer {
    Counter ticks;
    std::shared_ptr<Flag> threadEnded = std::make_shared<Flag>();
    bool restartInTick = false;
    int waitedInTick = -1;
    Flag stopped;
    void OnTimer() override
    {
        if (ticks.Add() != 3)
            return;
        MarkThisThreadsEnd(threadEnded);
        waitedInTick = StopAndWait(); // cannot wait for its own tick
        stopped.Set();
        if (restartInTick)
            Start(1);
    }
    ~SelfStoppingTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, SelfStopThenDestroyJoinsTheThread)
{
    RunWithWatchdog([] {
        std::shared_ptr<Flag> threadEnded;
        {
            SelfStoppingTimer timer;
            threadEnded = timer.threadEnded;
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(timer.stopped.Wait());
            EXPECT_FALSE(timer.IsRunning());
        } // destroyed while the stopped thread may still run
        EXPECT_TRUE(threadEnded->IsSet());
    });
}

TEST(MultimediaTimer, SelfStopThenRestartTicksAgain)
{
    RunWithWatchdog([] {
        SelfStoppingTimer timer;
        ASSERT_EQ(timer.Start(1), 1);
        ASSERT_TRUE(timer.stopped.Wait());
        EXPECT_EQ(timer.Start(1), 1); // joins the stopped thread first
        EXPECT_TRUE(timer.threadEnded->IsSet());
        EXPECT_EQ(timer.waitedInTick, 0);
        EXPECT_EQ(timer.Start(1), 0);
        ASSERT_TRUE(timer.ticks.WaitAtLeast(6));
        EXPECT_EQ(timer.Stop(), 1);
        EXPECT_FALSE(timer.IsRunning());
        EXPECT_EQ(timer.Stop(), 1);
    });
}

TEST(MultimediaTimer, ATickMayStopAndRestartItsOwnTimer)
{
    RunWithWatchdog([] {
        std::shared_ptr<Flag> threadEnded;
        {
            SelfStoppingTimer timer;
            threadEnded = timer.threadEnded;
            timer.restartInTick = true;
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(timer.ticks.WaitAtLeast(6));
            EXPECT_TRUE(timer.IsRunning());
        } // joins both the first thread and the one started in its tick
        EXPECT_TRUE(threadEnded->IsSet());
    });
}

struct StoppingOtherTimer : CMultimediaTimer {
    CMultimediaTimer* other = nullptr;
    Flag stoppedOther;
    void OnTimer() override
    {
        if (!stoppedOther.IsSet()) {
            other->Stop();
            stoppedOther.Set();
        }
    }
    ~StoppingOtherTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, ATickMayStopAnotherTimer)
{
    RunWithWatchdog([] {
        CountingMultimediaTimer other;
        StoppingOtherTimer stopper;
        stopper.other = &other;
        ASSERT_EQ(other.Start(1), 1);
        ASSERT_EQ(stopper.Start(1), 1);
        ASSERT_TRUE(stopper.stoppedOther.Wait());
        EXPECT_FALSE(other.IsRunning());
        EXPECT_EQ(stopper.Stop(), 1);
        const int before = other.ticks.Value();
        EXPECT_EQ(other.Start(1), 1);
        ASSERT_TRUE(other.ticks.WaitAtLeast(before + 1));
    });
}

// Destroys itself in its first tick.
struct SelfDestroyingTimer : CMultimediaTimer {
    std::shared_ptr<Flag> destroyed = std::make_shared<Flag>();
    std::shared_ptr<Flag> threadEnded = std::make_shared<Flag>();
    void OnTimer() override
    {
        MarkThisThreadsEnd(threadEnded);
        const auto mark = destroyed;
        delete this;
        mark->Set();
    }
    ~SelfDestroyingTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, ATickMayDestroyItsOwnTimer)
{
    RunWithWatchdog([] {
        auto* timer = new SelfDestroyingTimer;
        const auto destroyed = timer->destroyed;
        const auto threadEnded = timer->threadEnded;
        ASSERT_EQ(timer->Start(1), 1);
        EXPECT_TRUE(destroyed->Wait());
        EXPECT_TRUE(threadEnded->Wait()) << "the thread left behind ends by itself";
    });
}

// In its first tick, arrives at a rendezvous of every timer of the test and
// waits there until all of them are in a tick.
struct MeetingTimer : CMultimediaTimer {
    Rendezvous* rendezvous = nullptr;
    Counter ticks;
    bool metTheOthers = false;
    void OnTimer() override
    {
        if (ticks.Add() == 1)
            metTheOthers = rendezvous->ArriveAndWait();
    }
    ~MeetingTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, ThirtyTwoTimersTickAtTheSameTime)
{
    RunWithWatchdog([] {
        constexpr int kChannels = 32;
        Rendezvous rendezvous(kChannels);
        std::vector<std::unique_ptr<MeetingTimer>> timers;
        for (int channel = 0; channel < kChannels; ++channel) {
            timers.push_back(std::make_unique<MeetingTimer>());
            timers.back()->rendezvous = &rendezvous;
            ASSERT_EQ(timers.back()->Start(15), 1);
        }
        for (auto& timer : timers)
            ASSERT_TRUE(timer->ticks.WaitAtLeast(1));
        for (auto& timer : timers) {
            EXPECT_EQ(timer->StopAndWait(), 1);
            EXPECT_TRUE(timer->metTheOthers) << "a tick waited for another timer's tick to end";
        }
    });
}

// Blocks in its first tick until released.
struct BlockingTimer : CMultimediaTimer {
    Counter ticks;
    Flag inTick;
    Flag release;
    void OnTimer() override
    {
        if (ticks.Add() != 1)
            return;
        inTick.Set();
        release.Wait();
    }
    ~BlockingTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, ABlockedTickDoesNotHoldOtherTimers)
{
    RunWithWatchdog([] {
        BlockingTimer blocked;
        CountingMultimediaTimer other;
        ASSERT_EQ(blocked.Start(1), 1);
        ASSERT_TRUE(blocked.inTick.Wait());
        ASSERT_EQ(other.Start(1), 1);
        EXPECT_TRUE(other.ticks.WaitAtLeast(3));
        EXPECT_EQ(blocked.ticks.Value(), 1);
        blocked.release.Set();
        EXPECT_TRUE(blocked.ticks.WaitAtLeast(2));
    });
}

// Its first tick announces itself, then waits for a lock its stopper holds.
struct LockingTimer : CMultimediaTimer {
    std::mutex* stoppersLock = nullptr;
    Counter ticks;
    Flag inTick;
    void OnTimer() override
    {
        if (ticks.Add() != 1)
            return;
        inTick.Set();
        std::lock_guard wait(*stoppersLock);
    }
    ~LockingTimer() override { StopAndWait(); }
};

TEST(MultimediaTimer, StopReturnsWhileATickWaitsOnTheStopper)
{
    RunWithWatchdog([] {
        std::mutex stoppersLock;
        LockingTimer timer;
        timer.stoppersLock = &stoppersLock;
        {
            std::lock_guard hold(stoppersLock);
            ASSERT_EQ(timer.Start(1), 1);
            ASSERT_TRUE(timer.inTick.Wait());
            EXPECT_EQ(timer.Stop(), 1);
            EXPECT_FALSE(timer.IsRunning());
        }
        EXPECT_EQ(timer.StopAndWait(), 1); // the tick ends once the lock is free
        EXPECT_EQ(timer.ticks.Value(), 1) << "a tick began after Stop returned";
    });
}

// Two timers whose first ticks meet and then each stop the other.
struct MutualStopper : CMultimediaTimer {
    Rendezvous* rendezvous = nullptr;
    CMultimediaTimer* other = nullptr;
    Counter* stops = nullptr;
    Counter ticks;
    int stopResult = -1;
    void OnTimer() override
    {
        if (ticks.Add() != 1 || !rendezvous->ArriveAndWait())
            return;
        stopResult = other->Stop();
        stops->Add();
    }
    ~MutualStopper() override { StopAndWait(); }
};

TEST(MultimediaTimer, TicksMayStopEachOthersTimerAtTheSameTime)
{
    RunWithWatchdog([] {
        Rendezvous rendezvous(2);
        Counter stops;
        MutualStopper first;
        MutualStopper second;
        for (auto [timer, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
            timer->rendezvous = &rendezvous;
            timer->other = other;
            timer->stops = &stops;
        }
        ASSERT_EQ(first.Start(1), 1);
        ASSERT_EQ(second.Start(1), 1);
        ASSERT_TRUE(stops.WaitAtLeast(2));
        EXPECT_EQ(first.stopResult, 1);
        EXPECT_EQ(second.stopResult, 1);
        EXPECT_FALSE(first.IsRunning());
        EXPECT_FALSE(second.IsRunning());
    });
}

} // namespace
