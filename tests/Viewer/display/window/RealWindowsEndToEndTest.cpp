// The engine end to end with real video windows offscreen: qsfgen's archive
// of sixteen small cameras (every coding it writes, the protected camera, the
// camera maker's stream) played forwards through qsfplay's player into a
// grid of CVideoWnd. At checkpoints every window holds a converted picture,
// that picture is the generated frame of the time it shows, and every
// channel's shown time moves on from one checkpoint to the next.

#include "HikTestStream.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/Picture.h"
#include "tools/qsfplay/CommandLine.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/qt/WindowGrid.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

namespace {

constexpr int kCameras = 16;
constexpr int kFps = 5;
constexpr int kWidth = 176;
constexpr int kHeight = 144;
// Decoded and converted, a picture stays well above this against its
// generated frame; another frame of the moving scene falls below it.
constexpr double kMinPsnr = 24.0;

uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The generated frame of a channel at a time, as bottom-up BGR24 of the
// given size (studio-range BT.601, nearest pixel); empty when no recording
// covers the time.
std::vector<uint8_t> GeneratedFrame(const qsfgen::SamplePlan& plan, int channel, SlotTime time, int width, int height)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(time, hour, minute, second, millisecond, repeated);
    const int ofDay = hour * 3600 + minute * 60 + second;
    for (const qsfgen::RecordingPlan& recording : plan.recordings) {
        if (recording.channel != channel || ofDay < recording.startSecond
            || ofDay >= recording.startSecond + recording.seconds)
            continue;
        const int frame = (ofDay - recording.startSecond) * kFps + millisecond * kFps / 1000;
        qsfgen::Picture picture = qsfgen::MakePicture(kWidth, kHeight);
        qsfgen::DrawPicture(picture, channel + 1, frame, qsfgen::ClockText(recording.startSecond + frame / kFps));
        std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const int sy = y * kHeight / height;
            for (int x = 0; x < width; ++x) {
                const int sx = x * kWidth / width;
                const double l = 1.164 * (picture.Luma()[sy * kWidth + sx] - 16);
                const int c = (sy / 2) * (kWidth / 2) + sx / 2;
                const double u = picture.Cb()[c] - 128.0;
                const double v = picture.Cr()[c] - 128.0;
                uint8_t* out = &bgr[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
                out[0] = Clamp(l + 2.018 * u);
                out[1] = Clamp(l - 0.391 * u - 0.813 * v);
                out[2] = Clamp(l + 1.596 * v);
            }
        }
        return bgr;
    }
    return {};
}

// qsfgen's archive, generated once for the suite.
class RealWindowsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_drives = std::make_unique<qarn::playback::test::TestDrives>(std::map<char, int>{{'C', 3}}, "C:\\Viewer\\Bin");
        s_generator.drive = s_drives->Host('C');
        s_generator.cameras = kCameras;
        s_generator.hours = 1;
        s_generator.minutesPerFile = 1;
        s_generator.frameRate = kFps;
        s_generator.width = kWidth;
        s_generator.height = kHeight;
        s_plan = qsfgen::PlanSample(s_generator);
        qsfgen::GeneratorReport report;
        s_generated = qsfgen::GenerateArchive(s_plan, "", 3, report, s_error);
    }
    static void TearDownTestSuite() { s_drives.reset(); }

    // qsfplay's command line with the real-window kind and the sample's passwords.
    static int RunWithRealWindows(std::vector<const char*> args, std::ostream& out, std::ostream& err)
    {
        const qarn::qsfplay::PlayerWindowKind kinds[] = {{"qt", qarn::qsfplay::InstallWindowGrid}};
        std::istringstream in(Passwords());
        return qarn::qsfplay::RunCommandLine(static_cast<int>(args.size()), args.data(), in, out, err, kinds);
    }
    void SetUp() override { ASSERT_TRUE(s_generated) << s_error; }

    static std::string Passwords()
    {
        return s_generator.password + "\n" + s_generator.password + "\n" + s_generator.password + "\n";
    }

    static inline std::unique_ptr<qarn::playback::test::TestDrives> s_drives;
    static inline qsfgen::GeneratorOptions s_generator;
    static inline qsfgen::SamplePlan s_plan;
    static inline bool s_generated = false;
    static inline std::string s_error;
};

TEST_F(RealWindowsEndToEnd, EveryWindowShowsTheGeneratedFrameOfItsTime)
{
    qarn::qsfplay::WindowGrid grid(kCameras);
    std::vector<std::vector<qarn::qsfplay::ShownPicture>> checkpoints;
    QImage screenshot;
    qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = 9, .second = 45,
        .channels = kCameras, .mode = kPlayForward, .seconds = 8};
    std::istringstream passwords(Passwords());
    options.passwords = &passwords;
    options.makeWindow = grid.Factory();
    const auto start = std::chrono::steady_clock::now();
    // A checkpoint is taken once its time is due and every window shows a
    // picture later than at the checkpoint before, so a loaded machine that
    // starts the channels late still gets its checkpoints (the last one, at
    // the close, is checked as it comes).
    const auto everyWindowMovedOn = [&](const std::vector<qarn::qsfplay::ShownPicture>& now) {
        for (const qarn::qsfplay::ShownPicture& shown : now) {
            if (shown.bgr.empty())
                return false;
            if (!checkpoints.empty() && shown.time <= checkpoints.back()[static_cast<size_t>(shown.channel)].time)
                return false;
        }
        return true;
    };
    options.onTurn = [&] {
        const auto due = std::chrono::milliseconds(1500) * static_cast<int>(checkpoints.size() + 1);
        if (checkpoints.size() >= 2 || std::chrono::steady_clock::now() - start < due)
            return;
        std::vector<qarn::qsfplay::ShownPicture> now = grid.Snapshot();
        if (everyWindowMovedOn(now))
            checkpoints.push_back(std::move(now));
    };
    options.beforeClose = [&] {
        checkpoints.push_back(grid.Snapshot());
        screenshot = grid.Grab();
    };
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();

    ASSERT_FALSE(screenshot.isNull());
    QDir().mkpath(QStringLiteral(QARN_SCREENSHOT_DIR));
    EXPECT_TRUE(screenshot.save(QStringLiteral(QARN_SCREENSHOT_DIR "/sixteen_cameras_playing_grid.png")));
    ASSERT_EQ(checkpoints.size(), 3u) << out.str();
    for (size_t k = 0; k < checkpoints.size(); ++k) {
        ASSERT_EQ(checkpoints[k].size(), size_t(kCameras));
        for (const qarn::qsfplay::ShownPicture& shown : checkpoints[k]) {
            const std::string where = "checkpoint " + std::to_string(k) + " channel " + std::to_string(shown.channel);
            ASSERT_FALSE(shown.bgr.empty()) << where << " is blank\n" << out.str();
            const std::vector<uint8_t> reference = GeneratedFrame(s_plan, shown.channel, shown.time, shown.width, shown.height);
            ASSERT_EQ(reference.size(), shown.bgr.size()) << where;
            EXPECT_GT(hiktest::Psnr(shown.bgr, reference), kMinPsnr) << where;
            // The pictures move on: each window shows a later time than at
            // the checkpoint before, but for a channel that moved on to its
            // next file: its first picture there waits for the clock.
            SlotTime slowest = kNoSlotTime;
            for (const qarn::qsfplay::ShownPicture& other : checkpoints[k])
                slowest = std::min(slowest, other.time);
            const bool waitsInItsNextFile = shown.time > slowest + 60000;
            if (k > 0 && !waitsInItsNextFile) {
                const SlotTime before = checkpoints[k - 1][static_cast<size_t>(shown.channel)].time;
                EXPECT_GT(shown.time, before) << where << " holds its picture\n" << out.str();
            }
        }
    }
}

// qsfplay --window qt --screenshot: the grid of the sixteen windows saved at
// the end, each cell holding a picture; a screenshot without real windows is
// a usage error.
TEST_F(RealWindowsEndToEnd, QsfPlaySavesTheGridOfRealWindows)
{
    const std::string file = (s_drives->Host('C') / "grid.png").string();
    const qarn::qsfplay::PlayerWindowKind kinds[] = {{"qt", qarn::qsfplay::InstallWindowGrid}};
    const auto run = [&](std::vector<const char*> args, std::ostream& out) {
        args.insert(args.begin(), {"qsfplay", "2024-01-05", "09:00:45", "--channels", "16", "--seconds", "2"});
        std::istringstream in(Passwords());
        std::ostringstream err;
        return qarn::qsfplay::RunCommandLine(static_cast<int>(args.size()), args.data(), in, out, err, kinds);
    };
    std::ostringstream ignored;
    EXPECT_EQ(run({"--window", "decode", "--screenshot", file.c_str()}, ignored), qarn::qsfplay::kExitUsage);
    EXPECT_EQ(run({"--screenshot", file.c_str()}, ignored), qarn::qsfplay::kExitUsage);

    std::ostringstream out;
    ASSERT_EQ(run({"--window", "qt", "--screenshot", file.c_str()}, out), qarn::qsfplay::kExitPlayed) << out.str();
    QImage grid(QString::fromStdString(file));
    ASSERT_FALSE(grid.isNull());
    const int cell = qarn::qsfplay::WindowGrid::kCellWidth;
    const int row = qarn::qsfplay::WindowGrid::kCellHeight;
    ASSERT_EQ(grid.size(), QSize(4 * cell, 4 * row));
    grid.save(QStringLiteral(QARN_SCREENSHOT_DIR "/qsfplay_window_qt_grid.png"));
    for (int channel = 0; channel < kCameras; ++channel) {
        const QImage display = grid.copy(channel % 4 * cell + 1, channel / 4 * row + 1, cell - 2, row - 2);
        bool lit = false;
        for (int y = 0; y < display.height() && !lit; y += 4)
            for (int x = 0; x < display.width() && !lit; x += 4)
                lit = qGray(display.pixel(x, y)) > 40;
        EXPECT_TRUE(lit) << "channel " << channel << " is black\n" << out.str();
    }
}

} // namespace

namespace {

// A channel without a recording shows the program's no-video picture in its
// real window, not a black one.
TEST_F(RealWindowsEndToEnd, AChannelWithoutRecordingsShowsTheNoVideoPicture)
{
    const std::string file = (s_drives->Host('C') / "no-video.png").string();
    std::vector<const char*> args{"qsfplay", "2024-01-05", "09:00:45", "--channels", "17", "--seconds", "1",
                                  "--window", "qt", "--screenshot", file.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunWithRealWindows(args, out, err), qarn::qsfplay::kExitPlayed) << out.str() << err.str();
    EXPECT_NE(out.str().find("none 16"), std::string::npos) << out.str();
    QImage grid(QString::fromStdString(file));
    ASSERT_FALSE(grid.isNull());
    grid.save(QStringLiteral(QARN_SCREENSHOT_DIR "/qsfplay_window_qt_no_video.png"));
    const int cell = qarn::qsfplay::WindowGrid::kCellWidth;
    const int row = qarn::qsfplay::WindowGrid::kCellHeight;
    ASSERT_EQ(grid.size(), QSize(5 * cell, 4 * row));
    // The seventeenth window, first of the fourth row; its frame and the
    // channel label left out.
    const QImage display = grid.copy(1, 3 * row + 20, cell - 2, row - 22);
    int lit = 0;
    int samples = 0;
    for (int y = 0; y < display.height(); y += 4)
        for (int x = 0; x < display.width(); x += 4, ++samples)
            lit += qGray(display.pixel(x, y)) > 20 ? 1 : 0;
    EXPECT_GT(lit, samples / 2) << "the empty channel's window is black";
}

} // namespace

namespace {

// The camera maker's channel (the fifth camera of the sample) is heard in a
// run through real windows: qsfplay counts the blocks of sound each channel's
// player handed its output, and the maker's count is above zero.
TEST_F(RealWindowsEndToEnd, TheMakerCamerasSoundReachesTheOutput)
{
    constexpr int kMakerChannel = 4;
    std::vector<const char*> args{"qsfplay", "2024-01-05", "09:00:45", "--channels", "5", "--seconds", "2",
                                  "--window", "qt"};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunWithRealWindows(args, out, err), qarn::qsfplay::kExitPlayed) << out.str() << err.str();
    std::istringstream lines(out.str());
    long long makerBlocks = -1;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        int channel = -1;
        long long blocks = -1;
        if (words >> word >> channel >> blocks && word == "sound" && channel == kMakerChannel)
            makerBlocks = blocks;
    }
    EXPECT_NE(out.str().find("audio 4 16000 1"), std::string::npos) << out.str();
    EXPECT_GT(makerBlocks, 0) << out.str();
}

} // namespace

namespace {

// Each picture a real window draws carries its own time: the player has the
// site format the texts on the window's drawing thread before the picture
// is drawn, not afterwards on its main thread (the texts drawn then were the
// picture before's). With five pictures a second, a picture drawn with the
// texts of the one before shows the wrong second at every second's start.
TEST_F(RealWindowsEndToEnd, EachPictureIsDrawnWithItsOwnTime)
{
    qarn::qsfplay::WindowGrid grid(kCameras);
    qarn::qsfplay::PlayOptions options{.year = 2024, .month = 1, .day = 5, .hour = 9, .second = 45,
        .channels = kCameras, .mode = kPlayForward, .seconds = 4};
    std::istringstream passwords(Passwords());
    options.passwords = &passwords;
    options.makeWindow = grid.Factory();
    std::vector<std::string> wrong;
    size_t looked = 0;
    size_t wrongLooks = 0;
    std::map<int, SlotTime> last;
    size_t newPictures = 0;
    auto lastLook = std::chrono::steady_clock::now();
    const auto look = [&] {
        for (const qarn::qsfplay::ShownPicture& shown : grid.Snapshot()) {
            if (shown.time == kNoSlotTime)
                continue;
            int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
            SplitTimeValue(shown.time, hour, minute, second, millisecond, repeated);
            char expected[16];
            std::snprintf(expected, sizeof expected, "%.2d:%.2d:%.2d", hour, minute, second);
            ++looked;
            if (last[shown.channel] != shown.time)
                ++newPictures;
            last[shown.channel] = shown.time;
            if (shown.text == expected)
                continue;
            ++wrongLooks;
            if (wrong.size() < 8)
                wrong.push_back("channel " + std::to_string(shown.channel) + ": " + expected + " drawn as '"
                                + shown.text + "'");
        }
    };
    options.onTurn = [&] {
        if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(40))
            return;
        lastLook = std::chrono::steady_clock::now();
        look();
    };
    options.beforeClose = look;
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
    EXPECT_GT(newPictures, 100u) << out.str();
    EXPECT_TRUE(wrong.empty()) << wrongLooks << " of " << looked << " looks wrong, first: " << wrong.front();
}

} // namespace
