// The camera maker's stream in the running QarnViewer: a start line into
// its recording lands on the moment asked, as the other codings do, and
// backward play from there shows every picture, latest first.

#include "ProgramSteps.h"
#include "ProgramTiles.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qarn::test {
namespace {

constexpr int kMakerChannel = 4;

const qsfgen::RecordingPlan& MakerRecording(const qsfgen::SamplePlan& plan, int index)
{
    int seen = 0;
    for (const qsfgen::RecordingPlan& r : plan.recordings)
        if (r.channel == kMakerChannel && seen++ == index)
            return r;
    return plan.recordings.front();
}

// Key frames lie ten seconds apart from each file's start.
struct JumpCase {
    const char* name;
    int recording;   // the maker camera's first or second file
    int intoSeconds; // the moment asked, seconds into it
};

void PrintTo(const JumpCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramMakerJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(ProgramMakerJump, StartLineLandsOnTheAskedMoment)
{
    const JumpCase& c = GetParam();
    ViewerProgram viewer(std::string("maker-") + c.name);
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(5));
    ASSERT_EQ(viewer.Plan().cameras[kMakerChannel].video, qsfgen::VideoCoding::MakerH264);
    const qsfgen::RecordingPlan& recording = MakerRecording(viewer.Plan(), c.recording);
    ASSERT_EQ(recording.channel, kMakerChannel);
    const int asked = recording.startSecond + c.intoSeconds;
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", QString::fromStdString(Clock(asked * 1000)), "05"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
    const std::vector<Tile> landed = ReadTiles(viewer);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].channel, kMakerChannel);
    const std::string where = "asked " + Clock(asked * 1000) + ", shown " + Clock(landed[0].millisecondOfDay);
    // A go-to shows the moment and holds it.
    EXPECT_EQ(landed[0].millisecondOfDay, asked * 1000) << where;
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, landed, where));
    viewer.Grab(std::string("maker_jump_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramMakerJump,
    ::testing::Values(JumpCase{"first_10", 0, 10}, JumpCase{"first_17", 0, 17}, JumpCase{"first_75", 0, 75},
        JumpCase{"second_44", 1, 44}),
    [](const auto& info) { return std::string(info.param.name); });

// Backward play from the paused picture of a start line at x1 (one picture
// a second): the pictures of its group before it come first (the maker's
// decoder gives a group forwards only), down to the file's first picture,
// then the previous file's last ones.
class ProgramMakerBackward : public ::testing::TestWithParam<JumpCase> {};

TEST_P(ProgramMakerBackward, FromAPausedPictureEveryPictureComesLatestFirst)
{
    const JumpCase& c = GetParam();
    ViewerProgram viewer(std::string("maker-back-") + c.name);
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(5));
    ASSERT_EQ(viewer.Plan().options.frameRate, 1);
    const qsfgen::RecordingPlan& recording = MakerRecording(viewer.Plan(), c.recording);
    ASSERT_EQ(recording.channel, kMakerChannel);
    const int asked = recording.startSecond + c.intoSeconds;
    std::vector<int> expected; // seconds of the day, in the order due
    for (int s = asked; s >= recording.startSecond && expected.size() < 11; --s)
        expected.push_back(s);
    if (c.recording > 0) {
        const qsfgen::RecordingPlan& previous = MakerRecording(viewer.Plan(), c.recording - 1);
        const int last = previous.startSecond + previous.seconds - 1;
        expected.push_back(last);
        expected.push_back(last - 1);
    }
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2024-01-05", QString::fromStdString(Clock(asked * 1000)), "05"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
    ASSERT_EQ(ReadTiles(viewer).front().millisecondOfDay, asked * 1000);
    ASSERT_EQ(viewer.Ask("click 1113"), "ok"); // Backward play
    // Each picture stays about a second; the tile is read ten times as often.
    std::vector<int> seen{asked};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(expected.size() + 10);
    while (seen.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        const std::vector<Tile> tiles = ReadTiles(viewer);
        if (!tiles.empty() && tiles[0].millisecondOfDay != seen.back() * 1000)
            seen.push_back(tiles[0].millisecondOfDay / 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string shown;
    for (int s : seen)
        shown += Clock(s * 1000) + " ";
    EXPECT_EQ(seen, expected) << "shown: " << shown;
    viewer.Grab(std::string("maker_backward_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

// Key frames ten seconds apart from each file's start: 17 s lies late in a
// group; 4 s into the second file in that file's first group.
INSTANTIATE_TEST_SUITE_P(Moments, ProgramMakerBackward,
    ::testing::Values(JumpCase{"first_17", 0, 17}, JumpCase{"second_4", 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qarn::test
