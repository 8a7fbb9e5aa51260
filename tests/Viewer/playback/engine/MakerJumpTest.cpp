// A jump into the camera maker's stream lands on the moment asked, as the
// other codings do: qsfplay's player with windows that decode every frame,
// on qsfgen's archive, at moments on a key frame and between key frames, in
// the camera's first and second file.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfplay/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

constexpr int kFps = 5;

struct MakerArchive {
    qarn::playback::test::TestDrives drives{{{'C', 3}}, "C:\\Viewer\\Bin"};
    qsfgen::SamplePlan plan;
    int makerChannel = -1;
    std::string error;

    MakerArchive()
    {
        qsfgen::GeneratorOptions generator;
        generator.drive = drives.Host('C');
        generator.hours = 1;
        generator.minutesPerFile = 2;
        generator.frameRate = kFps;
        generator.width = 176;
        generator.height = 144;
        plan = qsfgen::PlanSample(generator);
        for (const qsfgen::CameraPlan& camera : plan.cameras)
            if (camera.video == qsfgen::VideoCoding::MakerH264)
                makerChannel = camera.channel;
        qsfgen::GeneratorReport report;
        if (!qsfgen::GenerateArchive(plan, "", 3, report, error) && error.empty())
            error = "qsfgen failed";
    }

    // The start second of the maker camera's recording of the day (0 or 1).
    int RecordingStart(int index) const
    {
        int seen = 0;
        for (const qsfgen::RecordingPlan& r : plan.recordings)
            if (r.channel == makerChannel && seen++ == index)
                return r.startSecond;
        return -1;
    }
};

class MakerJump : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_archive = std::make_unique<MakerArchive>(); }
    static void TearDownTestSuite() { s_archive.reset(); }
    static std::unique_ptr<MakerArchive> s_archive;
};

std::unique_ptr<MakerArchive> MakerJump::s_archive;

std::string Clock(int secondOfDay)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.000", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

// Key frames lie ten seconds apart from each file's start: the moments are
// on one, just past one and late in a group.
TEST_F(MakerJump, LandsOnTheAskedMoment)
{
    ASSERT_TRUE(s_archive->error.empty()) << s_archive->error;
    const MakerArchive& archive = *s_archive;
    ASSERT_GE(archive.makerChannel, 0);
    struct Moment {
        int recording;
        int intoSeconds;
    };
    for (const Moment& m : {Moment{0, 20}, Moment{0, 21}, Moment{0, 37}, Moment{0, 79}, Moment{1, 9}, Moment{1, 54}}) {
        const int asked = archive.RecordingStart(m.recording) + m.intoSeconds;
        qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = asked / 3600,
            .minute = asked / 60 % 60, .second = asked % 60, .channels = archive.makerChannel + 1, .seconds = 2};
        options.makeWindow = qarn::qsfplay::PlayerWindowNamed("decode");
        std::istringstream passwords("1234\n1234\n1234\n");
        options.passwords = &passwords;
        std::ostringstream out;
        ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
        const std::string lines = out.str();
        const std::string first = "first " + std::to_string(archive.makerChannel) + " ";
        const size_t at = lines.find(first);
        ASSERT_NE(at, std::string::npos) << "asked " << Clock(asked) << "\n" << lines;
        EXPECT_EQ(lines.substr(at + first.size(), 12), Clock(asked)) << lines;
    }
}

} // namespace

namespace {

// Backwards from just inside the maker camera's second file: the camera
// moves on to its first file and shows that file's first picture (its last
// moment), and the clocks of every channel go on past the change.
TEST_F(MakerJump, BackwardPlayCrossesIntoThePreviousFile)
{
    ASSERT_TRUE(s_archive->error.empty()) << s_archive->error;
    const MakerArchive& archive = *s_archive;
    const int asked = archive.RecordingStart(1) + 3;
    qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = asked / 3600,
        .minute = asked / 60 % 60, .second = asked % 60, .channels = archive.makerChannel + 1, .mode = kPlayBackward,
        .seconds = 40, .fakeClock = true};
    std::istringstream passwords("1234\n1234\n1234\n1234\n");
    options.passwords = &passwords;
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
    const std::string lines = out.str();
    const std::string maker = std::to_string(archive.makerChannel);
    const size_t change = lines.find("file " + maker + " ");
    ASSERT_NE(change, std::string::npos) << lines;
    EXPECT_NE(lines.find("first " + maker + " ", change), std::string::npos) << lines;
    // Every clock stands before the maker camera's second file.
    std::istringstream in(lines);
    std::string word;
    int clocks = 0;
    while (in >> word) {
        std::string channel, time;
        if (word == "clock" && in >> channel >> time) {
            ++clocks;
            int h = 0, m = 0, s = 0;
            ASSERT_EQ(std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s), 3) << lines;
            EXPECT_LT(h * 3600 + m * 60 + s, archive.RecordingStart(1)) << "channel " << channel << "\n" << lines;
        }
        in.ignore(1 << 20, '\n');
    }
    EXPECT_GT(clocks, 0) << lines;
}

} // namespace

namespace {

// The maker camera's frames are handed over in forward order, a group at a
// time, even in backward play: its pictures are shown latest first, in the
// windows that count frames and in those that decode them, at each backward
// speed and across the change to the camera's previous file.
TEST_F(MakerJump, BackwardPicturesComeLatestFirst)
{
    ASSERT_TRUE(s_archive->error.empty()) << s_archive->error;
    const MakerArchive& archive = *s_archive;
    struct Run {
        const char* window;
        int speed;
        int intoSeconds; // from the start of the camera's second file
        int seconds;
    };
    for (const Run& run : {Run{"headless", 0, 3, 50}, Run{"decode", 0, 3, 50}, Run{"decode", 2, 33, 12},
             Run{"decode", 3, 33, 12}}) {
        const int asked = archive.RecordingStart(1) + run.intoSeconds;
        qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = asked / 3600,
            .minute = asked / 60 % 60, .second = asked % 60, .channels = archive.makerChannel + 1,
            .mode = kPlayBackward, .speed = run.speed, .seconds = run.seconds, .fakeClock = true};
        options.makeWindow = qarn::qsfplay::PlayerWindowNamed(run.window);
        std::istringstream passwords("1234\n1234\n1234\n1234\n");
        options.passwords = &passwords;
        std::ostringstream out;
        ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
        const std::string lines = out.str();
        const std::string context = std::string(run.window) + " speed " + std::to_string(run.speed) + "\n" + lines;
        // Each file's first picture is where it opened; every later one is
        // earlier than the one before it.
        const std::string maker = std::to_string(archive.makerChannel);
        std::istringstream in(lines);
        std::string kind, channel, time;
        int previous = -1;
        int later = 0;
        while (in >> kind >> channel) {
            std::getline(in, time);
            if (channel != maker || (kind != "first" && kind != "picture"))
                continue;
            int h = 0, m = 0, s = 0, ms = 0;
            ASSERT_EQ(std::sscanf(time.c_str(), " %d:%d:%d.%d", &h, &m, &s, &ms), 4) << context;
            const int t = ((h * 60 + m) * 60 + s) * 1000 + ms;
            if (kind == "first") {
                previous = -1;
                continue;
            }
            if (previous >= 0) {
                EXPECT_LT(t, previous) << time << "\n" << context;
                ++later;
            }
            previous = t;
        }
        EXPECT_GE(later, 20) << context;
    }
}

} // namespace
