// The engine end to end, headless, through qsfplay's player: sixteen
// cameras on one clock with their real decode threads, forwards and
// backwards at every speed; forward play moving on across files and hours;
// a malformed recording closing only its own channel; qsfgen's archive
// stepped frame by frame both ways. A watchdog ends a run that hangs.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/qsf/QsfFixtures.h"
#include "Platform/ThreadStart.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfplay/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>
#include <ostream>

namespace {

constexpr int kCameras = 16;
constexpr int kBrokenCamera = 5; // its hour-9 recording is malformed
// The pacing window, and a clock pulled back to the slowest channel by up to
// one tick of the fastest speed after the picture was let through.
constexpr int64_t kPacingWindowMs = 40;
constexpr int64_t kJoinSlackMs = 90;

// Twenty seconds at 25 frames per second from hh:00:00 of 2024-01-05;
// broken, its header claims a header block larger than the reader accepts.
std::string Recording(int hour, int channel, bool broken = false)
{
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = static_cast<uint8_t>(hour);
    layout.channel = static_cast<uint8_t>(channel);
    layout.index = QsfIndexPlacement::None;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 500, 25, 1, 200);
    std::vector<uint8_t> bytes = writer.Build();
    if (broken)
        qsftest::Put32(bytes, 4, 5000);
    return std::string(bytes.begin(), bytes.end());
}

// Aborts the process when the run has not finished in time.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread(qarn::platform::StartThread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_cv.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "watchdog: the run hangs\n");
                  std::abort();
              }
          }))
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

struct Shown {
    SlotTime picture;
    SlotTime clock;
    std::chrono::steady_clock::time_point at{};
};

struct EndToEnd : ::testing::Test {
    qarn::playback::test::TestDrives drives{{{'C', 3}}, "C:\\Viewer\\Bin"};
    std::mutex mutex;
    std::map<int, std::vector<Shown>> shown;
    // The player's last turn: its clock timers stop after it.
    std::chrono::steady_clock::time_point lastTurn{};

    void SetUp() override
    {
        const std::string day = "C:\\QarnTech\\Qarn\\20240105\\";
        for (int c = 0; c < kCameras; ++c) {
            char name[16];
            for (int hour : {9, 10}) {
                std::snprintf(name, sizeof name, "%02d0000%02d.qsf", hour, c);
                const std::string bytes = Recording(hour, c, hour == 9 && c == kBrokenCamera);
                qarn::playback::test::WriteBytes(drives.HostOf(day + name), bytes);
            }
        }
    }

    int Play(PlayMode mode, int speed, int second, std::string& lines, int seconds = 1)
    {
        qarn::qsfplay::PlayOptions options;
        options.year = 2024;
        options.month = 1;
        options.day = 5;
        options.hour = 9;
        options.second = second;
        options.channels = kCameras;
        options.mode = mode;
        options.speed = speed;
        options.seconds = seconds;
        options.onPicture = [this](int channel, SlotTime picture, SlotTime clock) {
            std::lock_guard lock(mutex);
            shown[channel].push_back({picture, clock, std::chrono::steady_clock::now()});
        };
        options.onTurn = [this] {
            std::lock_guard lock(mutex);
            lastTurn = std::chrono::steady_clock::now();
        };
        std::ostringstream out;
        const Watchdog watchdog(std::chrono::seconds(60));
        const int result = qarn::qsfplay::PlayArchive(options, out);
        lines = out.str();
        return result;
    }
};

struct RunCase {
    const char* name;
    PlayMode mode;
    int speed;
};

// Test names carry the case, not its bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class EndToEndRun : public EndToEnd, public ::testing::WithParamInterface<RunCase> {};

// Every channel but the broken one plays (the broken one is reported and
// closed); each picture after the first is let
// through only at or before its channel's clock (forwards) or at or after it
// (backwards), within the pacing window.
TEST_P(EndToEndRun, AllChannelsOnOneClock)
{
    const RunCase& c = GetParam();
    std::string lines;
    EXPECT_EQ(Play(c.mode, c.speed, 10, lines), qarn::qsfplay::kExitError) << lines;
    EXPECT_NE(lines.find("message File header corrupted"), std::string::npos) << lines;
    const bool backward = c.mode == kPlayBackward || c.mode == kPlayFastBackward;
    std::lock_guard lock(mutex);
    for (int channel = 0; channel < kCameras; ++channel) {
        const std::vector<Shown>& pictures = shown[channel];
        if (channel == kBrokenCamera) {
            EXPECT_TRUE(pictures.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(pictures.empty()) << c.name << " channel " << channel << "\n" << lines;
        // A picture let through just before a change of play mode is
        // reported with the clock the change stopped (-1), and one reported
        // after the run's last turn (its clock timers stopped, the end of
        // the run lets the pictures waiting go) with a clock that no longer
        // moves: both left out. A
        // picture is reported after the pause that follows its let-through;
        // meanwhile the master clock may have been pulled back to a lagging
        // channel by more than a tick (under load, by hundreds of ms). The
        // clock moves one way but for those pulls: a picture is judged by
        // the clock reported with it or, where the clock was pulled back
        // since, by the one reported with the picture before.
        int early = 0;
        std::ostringstream which;
        for (size_t i = 1; i < pictures.size(); ++i) {
            const Shown& s = pictures[i];
            if (s.clock == kNoSlotTime || s.at > lastTurn)
                continue;
            SlotTime clock = s.clock;
            const SlotTime before = pictures[i - 1].clock;
            if (before != kNoSlotTime)
                clock = backward ? std::min(clock, before) : std::max(clock, before);
            const int64_t ahead = backward ? int64_t(clock) - int64_t(s.picture) : int64_t(s.picture) - int64_t(clock);
            if (ahead > kPacingWindowMs + kJoinSlackMs) {
                ++early;
                which << " picture " << i << " of " << pictures.size() << " at " << s.picture << ", clock " << s.clock
                      << " (" << ahead << " ms early; before it " << pictures[i - 1].picture << " at clock " << before
                      << ")";
            }
        }
        EXPECT_EQ(early, 0) << c.name << " channel " << channel << which.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, EndToEndRun,
    ::testing::Values(RunCase{"ForwardMinus3", kPlayForward, -3}, RunCase{"ForwardMinus2", kPlayForward, -2},
        RunCase{"ForwardMinus1", kPlayForward, -1}, RunCase{"Forward0", kPlayForward, 0}, RunCase{"Forward1", kPlayForward, 1},
        RunCase{"Forward2", kPlayForward, 2}, RunCase{"Forward3", kPlayForward, 3}, RunCase{"BackwardMinus3", kPlayBackward, -3},
        RunCase{"BackwardMinus2", kPlayBackward, -2}, RunCase{"BackwardMinus1", kPlayBackward, -1}, RunCase{"Backward0", kPlayBackward, 0},
        RunCase{"Backward1", kPlayBackward, 1}, RunCase{"Backward2", kPlayBackward, 2}, RunCase{"Backward3", kPlayBackward, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// From 09:00:17 at the fastest speed every channel shows the end of its
// hour-9 file, moves on over the gap to its hour-10 file and shows pictures
// from it, never going back.
TEST_F(EndToEnd, ForwardPlayCrossesFilesAndHours)
{
    std::string lines;
    Play(kPlayForward, 3, 17, lines, 3);
    std::lock_guard lock(mutex);
    for (int channel = 0; channel < kCameras; ++channel) {
        if (channel == kBrokenCamera)
            continue;
        std::vector<int> hours;
        for (const Shown& s : shown[channel]) {
            int h = 0, m = 0, sec = 0, ms = 0, d = 0;
            SplitTimeValue(s.picture, h, m, sec, ms, d);
            if (hours.empty() || hours.back() != h)
                hours.push_back(h);
        }
        EXPECT_EQ(hours, (std::vector<int>{9, 10})) << "channel " << channel << "\n" << lines;
    }
}

// qsfgen's archive of sixteen small cameras (every coding it writes, the
// protected camera, the camera maker's stream, sound), stepped from 09:00:45
// where every camera records.
struct StepCase {
    const char* name;
    PlayMode mode;
    int direction; // +1 forwards, -1 backwards
};

void PrintTo(const StepCase& step, std::ostream* out) { *out << step.name; }

class SteppedArchive : public ::testing::TestWithParam<StepCase> {};

// Every channel holds its picture, and each step shows exactly the next
// picture in the step's direction, one frame on, with the channel's clock
// standing at it. Backwards, the camera maker's stream comes back reversed
// only from the maker's own decoder, which the headless window does not run:
// its channels show one picture a step, in the order the file source reads
// them.
TEST_P(SteppedArchive, EachStepShowsTheNextPictureOnEveryChannel)
{
    const StepCase& c = GetParam();
    constexpr int kSteps = 8;
    constexpr int kFps = 5;
    constexpr int64_t kFrameMs = 1000 / kFps;
    const qarn::playback::test::TestDrives drives{{{'C', 3}}, "C:\\Viewer\\Bin"};
    qsfgen::GeneratorOptions generator;
    generator.drive = drives.Host('C');
    generator.cameras = kCameras;
    generator.hours = 1;
    generator.minutesPerFile = 1;
    generator.frameRate = kFps;
    generator.width = 176;
    generator.height = 144;
    const qsfgen::SamplePlan plan = qsfgen::PlanSample(generator);
    qsfgen::GeneratorReport report;
    std::string error;
    ASSERT_TRUE(qsfgen::GenerateArchive(plan, "", 3, report, error)) << error;

    std::mutex mutex;
    std::map<int, std::vector<Shown>> shown;
    qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = 9, .second = 45,
        .channels = kCameras, .mode = c.mode, .seconds = 30, .steps = kSteps};
    std::istringstream passwords(generator.password + "\n" + generator.password + "\n" + generator.password + "\n");
    options.passwords = &passwords;
    options.onPicture = [&](int channel, SlotTime picture, SlotTime clock) {
        std::lock_guard lock(mutex);
        shown[channel].push_back({picture, clock});
    };
    std::ostringstream out;
    {
        const Watchdog watchdog(std::chrono::seconds(60));
        ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
    }
    const std::string lines = out.str();

    std::map<int, std::vector<int>> picturesAStep;
    std::map<int, std::string> sound; // each channel's sound as it opened
    std::istringstream in(lines);
    std::string word;
    while (in >> word) {
        int channel = -1;
        std::string time;
        int count = 0;
        if (word == "step" && in >> channel >> time >> count)
            picturesAStep[channel].push_back(count);
        if (word == "audio" && in >> channel)
            std::getline(in >> std::ws, sound[channel]);
        else
            in.ignore(1 << 20, '\n');
    }
    std::lock_guard lock(mutex);
    for (int channel = 0; channel < kCameras; ++channel) {
        EXPECT_EQ(picturesAStep[channel], std::vector<int>(kSteps, 1)) << c.name << " channel " << channel << "\n" << lines;
        const std::vector<Shown>& pictures = shown[channel];
        ASSERT_GT(pictures.size(), size_t(kSteps)) << c.name << " channel " << channel;
        const bool maker = plan.cameras[static_cast<size_t>(channel)].video == qsfgen::VideoCoding::MakerH264;
        if (maker) {
            // The maker's camera has sound: its channel opens it at 16,000 Hz.
            EXPECT_EQ(sound[channel], "16000 1") << c.name << " channel " << channel << "\n" << lines;
        }
        for (size_t i = pictures.size() - kSteps; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].clock, pictures[i].picture) << c.name << " channel " << channel << " step " << i;
            if (c.direction < 0 && maker)
                continue;
            EXPECT_EQ(int64_t(pictures[i].picture) - int64_t(pictures[i - 1].picture), c.direction * kFrameMs)
                << c.name << " channel " << channel << " step " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, SteppedArchive,
    ::testing::Values(StepCase{"Forwards", kPlayStepForward, 1}, StepCase{"Backwards", kPlayStepBackward, -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
