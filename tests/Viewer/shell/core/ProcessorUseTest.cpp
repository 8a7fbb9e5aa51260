#include "Viewer/shell/core/ProcessorUse.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qarn::shell {
namespace {

TEST(ProcessorTimes, ParsesTheTotalsLine)
{
    struct Case {
        const char* stat;
        std::optional<ProcessorTimes> times;
    };
    const Case cases[] = {
        {"cpu  10 0 5 80 5 0 0 0 0 0\ncpu0 1 2 3 4\n", ProcessorTimes{100, 85}},
        {"cpu 1 2 3 4\n", ProcessorTimes{10, 4}},         // no I/O wait field
        {"cpu 1 2 3\n", std::nullopt},                    // too few fields
        {"cpu0 1 2 3 4 5\n", std::nullopt},               // not the totals
        {"cpu  1 x 3 4 5\n", std::nullopt},               // not a number
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto times = ParseProcessorTimes(c.stat);
        ASSERT_EQ(times.has_value(), c.times.has_value()) << c.stat;
        if (times) {
            EXPECT_EQ(times->total, c.times->total) << c.stat;
            EXPECT_EQ(times->idle, c.times->idle) << c.stat;
        }
    }
}

// The first sample only starts; later ones give the busy share of the time
// between them, none when no time passed or the file went.
TEST(ProcessorUse, GivesTheBusyShareBetweenSamples)
{
    const auto file = test::MakeTempFolder("stat") / "stat";
    ProcessorUse use(file);
    EXPECT_EQ(use.Sample(), std::nullopt); // no file
    ASSERT_TRUE(test::WriteFile(file, "cpu  100 0 100 800 0 0 0 0\n"));
    EXPECT_EQ(use.Sample(), std::nullopt); // first sample
    ASSERT_TRUE(test::WriteFile(file, "cpu  130 0 120 840 10 0 0 0\n")); // 100 more, 50 idle
    EXPECT_EQ(use.Sample(), 50);
    EXPECT_EQ(use.Sample(), std::nullopt); // no time passed
    ASSERT_TRUE(test::WriteFile(file, "cpu  230 0 120 840 10 0 0 0\n"));
    EXPECT_EQ(use.Sample(), 100);
}

} // namespace
} // namespace qarn::shell
