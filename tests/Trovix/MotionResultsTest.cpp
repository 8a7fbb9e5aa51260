// Answers of the analytics server turned into result rows.

#include "FakeSearchHost.h"

#include "Trovix/engine/MotionLevels.h"
#include "Trovix/engine/MotionResults.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace qarn::trovix;
using trovixtest::FakeSearchHost;

// Pictures every 40 ms from `from` to `to`, answering 0 except at `answers`.
void Feed(MotionResults& results, uint32_t from, uint32_t to, std::map<uint32_t, int> answers, FramePlace place = {})
{
    for (uint32_t t = from; t <= to; t += 40) {
        const auto it = answers.find(t);
        results.OnAnswer(it == answers.end() ? 0 : it->second, t, place);
    }
}

TEST(MotionResults, ShortSpanStaysPendingAndEndAndStartWritesTheRow)
{
    FakeSearchHost host;
    MotionResults results(host);
    const uint32_t ten = TimeOfDay(10, 0, 0);
    Feed(results, ten, ten + 1200, {{ten, 1}, {ten + 400, 2}, {ten + 1200, 3}}, {3, 4096, false});
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].start, "10 : 00 : 00");
    EXPECT_EQ(host.rows[0].end, "10 : 00 : 01");
    EXPECT_EQ(host.rows[0].comment, "");
    EXPECT_EQ(host.rows[0].item.start, ten);
    EXPECT_EQ(host.rows[0].item.end, ten + 1160) << "the span ends at the picture before the answer";
    EXPECT_EQ(host.rows[0].item.startFile, 3);
    EXPECT_EQ(host.rows[0].item.startOffset, 4096u);
    EXPECT_EQ(results.PendingStart(), ten + 1200) << "a new span starts";
}

TEST(MotionResults, RepeatedHourRowsAndFlushes)
{
    FakeSearchHost host;
    MotionResults results(host);
    const uint32_t t = TimeOfDay(1, 30, 0);
    Feed(results, t, t + 2000, {{t, 1}}, {0, 0, true});
    results.FlushPending({0, 0, true});
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].comment, "D.S.T");
    EXPECT_FALSE(results.HasPendingSpan());

    // A format change flushes the span up to the time given.
    Feed(results, t + 4000, t + 4040, {{t + 4000, 1}});
    results.FlushPending({}, t + 9000);
    ASSERT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.rows[1].item.end, t + 9000);
}

TEST(MotionResults, EndWithoutSpanAndErrors)
{
    FakeSearchHost host;
    MotionResults results(host);
    EXPECT_EQ(results.OnAnswer(2, 5000, {}), AnswerEffect::None);
    EXPECT_FALSE(results.HasPendingSpan());
    EXPECT_EQ(results.OnAnswer(-1, 5040, {}), AnswerEffect::Error);
    EXPECT_EQ(results.OnAnswer(1, 5080, {}), AnswerEffect::SpanStarted);
    EXPECT_TRUE(host.rows.empty());

    // Without the list window nothing is written, but the span is spent.
    host.resultList = false;
    Feed(results, 5120, 7000, {});
    results.FlushPending({});
    EXPECT_TRUE(host.rows.empty());
    EXPECT_FALSE(results.HasPendingSpan());
}

TEST(MotionLevels, SensitivityChoosesTheRow)
{
    EXPECT_EQ(MotionLevel(100)[2], 30);
    EXPECT_EQ(MotionLevel(0)[2], 250);
    EXPECT_EQ(MotionLevel(55), kMotionLevels[5]);
    EXPECT_EQ(MotionLevel(0)[6], 100);
}

} // namespace

namespace {

// Stop during a whole-range search closes the span that is open at the
// current time: a row only when it lasted longer than 500 ms.
TEST(MotionResults, StopClosesTheOpenSpanOnlyWhenLongerThanTheMinimum)
{
    struct Case {
        uint32_t startsAfter; // kNoTime: no span is open
        uint32_t stoppedAfter;
        bool row;
    };
    const Case cases[] = {
        {0, 500, false},
        {0, 501, true},
        {0, 2000, true},
        {1000, 1040, false},
        {kNoTime, 2000, false},
    };
    const uint32_t ten = TimeOfDay(10, 0, 0);
    for (const Case& c : cases) {
        FakeSearchHost host;
        MotionResults results(host);
        if (c.startsAfter != kNoTime)
            results.OnAnswer(1, ten + c.startsAfter, {2, 512, false});
        results.FlushPending({2, 512, false}, ten + c.stoppedAfter);
        results.ResetPendingSpan();
        ASSERT_EQ(host.rows.size(), c.row ? 1u : 0u) << c.startsAfter << " to " << c.stoppedAfter;
        if (c.row) {
            EXPECT_EQ(host.rows[0].item.start, ten + c.startsAfter);
            EXPECT_EQ(host.rows[0].item.end, ten + c.stoppedAfter);
            EXPECT_EQ(host.rows[0].item.startFile, 2);
        }
        EXPECT_FALSE(results.HasPendingSpan());
    }
}

} // namespace
