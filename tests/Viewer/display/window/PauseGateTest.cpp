#include "Viewer/display/window/PauseGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qarn::display::test {
namespace {

using namespace std::chrono_literals;

// Threads that wait in a paused gate, as a window's decode and render
// threads do after a picture, counted as they come out.
class GateWaiters {
public:
    GateWaiters(PauseGate& gate, int count) : m_gate(gate)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                m_gate.WaitWhilePaused();
                std::lock_guard lock(m_lock);
                ++m_passed;
                m_changed.notify_all();
            });
    }
    ~GateWaiters()
    {
        m_gate.SetStopRequest(true);
        m_gate.Release(false);
        for (std::thread& t : m_threads)
            t.join();
    }

    bool AllWaiting() const
    {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (m_gate.Waiters() < static_cast<int>(m_threads.size())) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool Passed(int n)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 10s, [&] { return m_passed >= n; });
    }
    int PassedNow()
    {
        std::lock_guard lock(m_lock);
        return m_passed;
    }

private:
    PauseGate& m_gate;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_passed = 0;
};

struct AfterResume {
    const char* name;
    std::function<void(PauseGate&)> then;
    DecodeState state;
};

// A resume lets every thread that was waiting go, though a pause or a step
// follows before any of them ran: the turn of a paused channel resumes it
// and steps it at once, and the thread that slept through that stayed
// paused with its tile on the picture before.
TEST(PauseGate, AResumeLetsEveryWaiterGoThoughAPauseFollowsAtOnce)
{
    const std::vector<AfterResume> cases = {
        {"step", [](PauseGate& gate) { gate.PauseOrStep(); }, DecodeState::Paused},
        {"pause", [](PauseGate& gate) { gate.SetPause(true); }, DecodeState::Paused},
        {"nothing", [](PauseGate&) {}, DecodeState::Running},
    };
    for (const AfterResume& c : cases) {
        for (int waiters : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", waiters " + std::to_string(waiters));
            PauseGate gate;
            gate.SetState(DecodeState::Paused);
            GateWaiters threads(gate, waiters);
            ASSERT_TRUE(threads.AllWaiting());
            gate.SetPause(false);
            c.then(gate);
            EXPECT_TRUE(threads.Passed(waiters)) << threads.PassedNow() << " went on";
            EXPECT_EQ(gate.State(), c.state);
            EXPECT_EQ(gate.Waiters(), 0);
        }
    }
}

// A step while paused lets one waiting thread through, the next step the
// next one; a thread that comes to the gate after a step waits again.
TEST(PauseGate, AStepLetsOneWaiterThrough)
{
    PauseGate gate;
    gate.SetState(DecodeState::Paused);
    GateWaiters threads(gate, 2);
    ASSERT_TRUE(threads.AllWaiting());
    gate.PauseOrStep();
    ASSERT_TRUE(threads.Passed(1));
    EXPECT_EQ(threads.PassedNow(), 1);
    EXPECT_EQ(gate.Waiters(), 1);
    gate.PauseOrStep();
    ASSERT_TRUE(threads.Passed(2));
    EXPECT_EQ(gate.State(), DecodeState::Paused);

    GateWaiters late(gate, 1);
    ASSERT_TRUE(late.AllWaiting());
    gate.PauseOrStep();
    EXPECT_TRUE(late.Passed(1));
}

// Stopping a window releases both of its threads from the gate, or the
// join that follows never returns.
TEST(PauseGate, ReleaseLetsEveryWaiterGo)
{
    PauseGate gate;
    gate.SetState(DecodeState::Paused);
    GateWaiters threads(gate, 2);
    ASSERT_TRUE(threads.AllWaiting());
    gate.SetStopRequest(true);
    gate.Release(true);
    EXPECT_TRUE(threads.Passed(2)) << threads.PassedNow() << " went on";
    EXPECT_EQ(gate.State(), DecodeState::Running);
}

} // namespace
} // namespace qarn::display::test
