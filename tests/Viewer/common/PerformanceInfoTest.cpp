/*
 * Feeds CGetPerformanceInfo made-up processor and memory statistics from a temporary folder and
 * checks the sample it derives. The load is the busy share of the ticks that passed between two
 * readings, so a test writes a stat file, calls Initialize for the baseline, writes new counters
 * and calls Refresh. Each Refresh also sets the baseline for the next one. The last test reads the
 * real machine and can therefore check only ranges.
 */
#include "Viewer/common/PerformanceInfo.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PerformanceInfoTest : public testing::Test {
protected:
    void SetUp() override { m_proc = qarn::test::MakeTempFolder("proc"); }

    // One stat file: user, nice, system, idle summed over all processors.
    void WriteStat(uint64_t busy, uint64_t idle)
    {
        // The counters go into the summed line alone; the lines of the two processors stay at
        // zero.
        ASSERT_TRUE(qarn::test::WriteFile(m_proc / "stat",
            "cpu  " + std::to_string(busy) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n"
            "cpu0 0 0 0 0 0 0 0 0 0 0\ncpu1 0 0 0 0 0 0 0 0 0 0\n"));
    }

    std::filesystem::path m_proc;
};

TEST_F(PerformanceInfoTest, OneBusyAndOneIdleProcessorReadFifty)
{
    WriteStat(1000, 1000);
    CGetPerformanceInfo info(m_proc);
    ASSERT_EQ(info.Initialize(), 1);
    // Between the samples one processor ran 100 ticks, the other idled 100.
    WriteStat(1100, 1100);
    ASSERT_EQ(info.Refresh(), 1);
    EXPECT_EQ(info.GetSample()->cpuLoad, 50);
}

TEST_F(PerformanceInfoTest, StillOrBrokenCountersKeepOrClampTheLoad)
{
    WriteStat(0, 100);
    CGetPerformanceInfo info(m_proc);
    info.Initialize();
    // Busy grew by 75 and idle by 25, so the load is 75 of 100 ticks.
    WriteStat(75, 125);
    info.Refresh();
    EXPECT_EQ(info.GetSample()->cpuLoad, 75);

    info.Refresh(); // no time has passed: no division by zero, the load stays
    EXPECT_EQ(info.GetSample()->cpuLoad, 75);

    WriteStat(50, 400); // busy time went back: the load is clamped at 0
    info.Refresh();
    EXPECT_EQ(info.GetSample()->cpuLoad, 0);

    // Measured from the clamped reading of 50 and 400, all 100 new ticks are busy. An older
    // baseline would give a lower load.
    WriteStat(150, 400);
    info.Refresh();
    EXPECT_EQ(info.GetSample()->cpuLoad, 100);

    std::filesystem::remove(m_proc / "stat");
    info.Refresh(); // no statistics: load 0
    EXPECT_EQ(info.GetSample()->cpuLoad, 0);
}

TEST_F(PerformanceInfoTest, MemoryFiguresAreSixtyFourBit)
{
    WriteStat(1, 1);
    ASSERT_TRUE(qarn::test::WriteFile(m_proc / "meminfo",
        "MemTotal:       16777216 kB\nMemFree:   100 kB\nMemAvailable:    8388608 kB\n"
        "SwapTotal:          1000 kB\nSwapFree:            400 kB\n"));
    CGetPerformanceInfo info(m_proc);
    info.Initialize();
    info.Refresh();
    // 8,388,608 kB is 2^33 bytes, which 32 bits can't hold. The figure follows MemAvailable, not
    // the much smaller MemFree.
    EXPECT_EQ(info.GetSample()->availablePhysical, 8ull << 30);
    // Swap in use is total less free: 1000 - 400 = 600 kB.
    EXPECT_EQ(info.GetSample()->pageFileInUse, 600u * 1024u);
}

TEST(PerformanceInfo, ThisMachineGivesALoadInRange)
{
    CGetPerformanceInfo info;
    info.Initialize();
    info.Refresh();
    EXPECT_GE(info.GetSample()->cpuLoad, 0);
    EXPECT_LE(info.GetSample()->cpuLoad, 100);
    EXPECT_GT(info.GetSample()->availablePhysical, 0u);
}

} // namespace
