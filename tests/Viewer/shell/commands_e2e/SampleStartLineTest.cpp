// The start line scripts/run gives QarnViewer: the first recorded moment of
// the generated archive, read from its recordings, in the form the viewer's
// start line parser takes.

#include "Viewer/shell/core/StartLine.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tools/qsfgen/FirstMoment.h"
#include "ViewSample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using qarn::playback::test::TestDrives;

TEST(SampleStartLine, IsTheEarliestRecordingOfTheArchive)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    const std::filesystem::path drive = drives.Host('C');
    EXPECT_EQ(qsfgen::FirstMomentStartLine(drive), std::nullopt);

    const qsfgen::SamplePlan plan = qarn::test::SmallSamplePlan(drive, 3);
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(plan));
    // Files that are no recordings, and an empty later day, change nothing.
    std::ofstream(drive / "QarnTech" / "Qarn" / "20240105" / "00000000.idx") << "x";
    std::filesystem::create_directories(drive / "QarnTech" / "Qarn" / "20240106");

    const auto first = std::min_element(plan.recordings.begin(), plan.recordings.end(),
        [](const qsfgen::RecordingPlan& a, const qsfgen::RecordingPlan& b) {
            return std::tie(a.startSecond, a.channel) < std::tie(b.startSecond, b.channel);
        });
    const std::optional<std::string> line = qsfgen::FirstMomentStartLine(drive);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), qarn::shell::kStartLineLength);
    const auto start = qarn::shell::ParseStartTime(*line);
    ASSERT_TRUE(start) << *line;
    EXPECT_EQ(start->year, 2024);
    EXPECT_EQ(start->month, 1);
    EXPECT_EQ(start->day, 5);
    EXPECT_EQ(start->hour * 3600 + start->minute * 60 + start->second, first->startSecond);
    EXPECT_EQ(start->channel, first->channel);
}

} // namespace
