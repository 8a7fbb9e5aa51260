// StopAll waits for the channels' readers a few seconds at most: a channel
// that does not end is named in a trace line and the others still stop.

#include "Viewer/shell/viewqt/ViewCommandStopAll.h"

#include <gtest/gtest.h>

#include <set>

namespace qarn::viewqt {
namespace {

// Channels whose readers end at once, except the stuck ones, which use up
// the time they are given.
class FakeChannels : public IStoppingChannels {
public:
    FakeChannels(qarn::platform::FakeClock& clock, int count, std::set<int> stuck)
        : m_clock(clock), m_count(count), m_stuck(std::move(stuck))
    {
    }
    int Count() const override { return m_count; }
    void Stop(int channel) override { stopped.push_back(channel); }
    bool WaitStopped(int channel, uint32_t timeoutMs) override
    {
        waits.push_back(timeoutMs);
        if (!m_stuck.count(channel))
            return true;
        m_clock.Advance(timeoutMs);
        return false;
    }

    std::vector<int> stopped;
    std::vector<uint32_t> waits;

private:
    qarn::platform::FakeClock& m_clock;
    int m_count;
    std::set<int> m_stuck;
};

TEST(StopAllLimit, StuckChannelsAreTracedAndTheRestStillStop)
{
    struct Case {
        std::set<int> stuck;
        std::vector<int> late;
        std::vector<uint32_t> waits;
    };
    const Case cases[] = {
        {{}, {}, {3000, 3000, 3000, 3000}},
        // The first stuck channel uses the whole limit; the later ones get
        // no more time, and nothing waits without end.
        {{1}, {1}, {3000, 3000, 0, 0}},
        {{0, 3}, {0, 3}, {3000, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        qarn::platform::FakeClock clock;
        FakeChannels channels(clock, 4, c.stuck);
        std::vector<std::string> trace;
        const std::vector<int> late = StopAllWithin(
            channels, clock, kStopAllLimitMs, [&](const std::string& line) { trace.push_back(line); });
        EXPECT_EQ(late, c.late);
        EXPECT_EQ(channels.stopped, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(channels.waits, c.waits);
        ASSERT_EQ(trace.size(), c.late.size());
        if (!c.late.empty()) {
            EXPECT_EQ(trace.front(),
                "StopAll: channel " + std::to_string(c.late.front() + 1) + " did not stop within 3000 ms, going on");
        }
    }
}

} // namespace
} // namespace qarn::viewqt
