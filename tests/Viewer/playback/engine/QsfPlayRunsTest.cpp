// qsfplay's runs over a file change: every play mode and speed, forwards and
// backwards, on the engine's own clock; a recording damaged in the middle;
// and the moments it refuses.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/qsf/QsfFixtures.h"
#include "tools/qsfplay/CommandLine.h"
#include "tools/qsfplay/HeadlessPlayer.h"
#include "tools/qsfplay/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

using qarn::playback::test::TestDrives;
using qarn::playback::test::WriteBytes;

const std::string kDay = "C:\\QarnTech\\Qarn\\20240105\\";
constexpr int kChannels = 2;

// Four seconds at 25 frames per second from 09:00:<second>, a key frame every
// ten, indexed.
std::vector<uint8_t> Recording(int channel, int second, QsfIndexPlacement index = QsfIndexPlacement::BlockAndSidecar)
{
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = 9;
    layout.startSecond = static_cast<uint8_t>(second);
    layout.channel = static_cast<uint8_t>(channel);
    layout.index = index;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 100, 10, 1, 600);
    return writer.Build();
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Two files a channel, 09:00:00 and 09:00:04, each with its sidecar index
// (and by default an index block after the packets).
void WriteTwoFiles(const TestDrives& drives, QsfIndexPlacement index = QsfIndexPlacement::BlockAndSidecar)
{
    for (int c = 0; c < kChannels; ++c)
        for (int second : {0, 4}) {
            QsfRecordingLayout layout = qsftest::Layout(18);
            layout.startHour = 9;
            layout.startSecond = static_cast<uint8_t>(second);
            layout.channel = static_cast<uint8_t>(c);
            layout.index = index;
            QsfWriter writer(layout);
            qsftest::AddFrames(writer, 100, 10, 1, 600);
            char name[32];
            std::snprintf(name, sizeof name, "0900%02d%02d.", second, c);
            WriteBytes(drives.HostOf(kDay + name + "qsf"), Text(writer.Build()));
            WriteBytes(drives.HostOf(kDay + name + "inx"), Text(writer.BuildSidecar()));
        }
}

struct Line {
    std::string what;
    int channel = -1;
    std::string rest;
};

std::vector<Line> Lines(const std::string& out)
{
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        Line line;
        words >> line.what >> line.channel;
        std::getline(words >> std::ws, line.rest);
        lines.push_back(line);
    }
    return lines;
}

qarn::qsfplay::PlayOptions At(int second, int mode, int speed)
{
    qarn::qsfplay::PlayOptions options;
    options.year = 2024;
    options.month = 1;
    options.day = 5;
    options.hour = 9;
    options.second = second;
    options.channels = kChannels;
    options.mode = static_cast<PlayMode>(mode);
    options.speed = speed;
    options.seconds = 60;
    options.fakeClock = true;
    return options;
}

struct RunCase {
    int mode;
    int speed;
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << "mode " << c.mode << " speed " << c.speed;
}

class QsfPlayRuns : public ::testing::TestWithParam<RunCase> {};

// Each channel shows its pictures in the direction of play, each once, from
// the start on, and passes into the other file.
TEST_P(QsfPlayRuns, MoveThroughTheFileChangeInOrder)
{
    const RunCase& c = GetParam();
    TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    WriteTwoFiles(drives);
    const bool backward = c.mode == kPlayBackward || c.mode == kPlayFastBackward;
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(At(backward ? 6 : 2, c.mode, c.speed), out), qarn::qsfplay::kExitPlayed)
        << out.str();
    std::map<int, std::vector<std::string>> pictures;
    std::map<int, std::string> files;
    for (const Line& line : Lines(out.str())) {
        if (line.what == "picture")
            pictures[line.channel].push_back(line.rest);
        else if (line.what == "file")
            files[line.channel] = line.rest;
    }
    const std::string start = backward ? "09:00:06.000" : "09:00:02.000";
    for (int ch = 0; ch < kChannels; ++ch) {
        const std::vector<std::string>& shown = pictures[ch];
        ASSERT_GE(shown.size(), 3u) << ch << "\n" << out.str();
        EXPECT_EQ(shown.front(), start) << ch;
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_TRUE(backward ? shown[i] < shown[i - 1] : shown[i] > shown[i - 1])
                << "channel " << ch << " picture " << i << ": " << shown[i - 1] << " then " << shown[i];
        const std::string other = backward ? "090000" : "090004";
        EXPECT_NE(files[ch].find(other + std::to_string(0) + std::to_string(ch)), std::string::npos)
            << ch << " " << files[ch] << "\n" << out.str();
    }
}

std::vector<RunCase> AllRuns()
{
    std::vector<RunCase> runs;
    for (int speed = -3; speed <= 3; ++speed)
        runs.push_back({kPlayForward, speed});
    for (int speed = -3; speed <= 3; ++speed)
        runs.push_back({kPlayBackward, speed});
    runs.push_back({kPlayFastForward, 0});
    runs.push_back({kPlayFastBackward, 0});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayRuns, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
    const RunCase& c = info.param;
    return "Mode" + std::to_string(c.mode) + "Speed" + (c.speed < 0 ? "Minus" : "") + std::to_string(std::abs(c.speed));
});

struct AheadCase {
    const char* name;
    QsfIndexPlacement index;
};

void PrintTo(const AheadCase& c, std::ostream* out)
{
    *out << c.name;
}

class QsfPlayAhead : public ::testing::TestWithParam<AheadCase> {};

// Playing forwards the window decodes a few pictures ahead of the one shown
// and shows them from its queue: still every picture once, in order, none
// before its time, and the pictures decoded last in a file before the next
// file's first, whether the file's end is read at once (the file ends with
// its last packet) or found a second after its last frame (an index block
// follows the packets, as at a recorder's growing end).
TEST_P(QsfPlayAhead, ShowsEveryPictureDecodedAheadInOrderAcrossTheFileChange)
{
    TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    WriteTwoFiles(drives, GetParam().index);
    std::mutex mutex;
    std::map<int, std::vector<SlotTime>> shown;
    std::map<int, int> run;     // pictures handed over since the last one shown
    std::map<int, int> bursts;  // runs that reached a whole burst
    const int burst = static_cast<int>(qarn::qsfplay::HeadlessWindow::kAhead - qarn::qsfplay::HeadlessWindow::kLowMark);
    std::vector<std::string> early;
    qarn::qsfplay::PlayOptions options = At(2, kPlayForward, 0);
    options.onPicture = [&](int channel, SlotTime picture, SlotTime clock) {
        std::lock_guard lock(mutex);
        if (!shown[channel].empty() && picture > clock + 40)
            early.push_back(std::to_string(channel) + ": " + std::to_string(picture) + " at " + std::to_string(clock));
        shown[channel].push_back(picture);
        run[channel] = 0;
    };
    options.makeWindow = [&](qarn::qsfplay::PlayerWindowContext context) -> std::unique_ptr<qarn::engine::IVideoWindow> {
        const int channel = context.channel;
        auto pass = [&, channel](const qsf::Guid& guid, std::span<const uint8_t> first,
                        const qarn::engine::FrameSupply& supply, const qarn::qsfplay::PictureFn& picture) {
            qarn::qsfplay::CountFrames(guid, first, supply,
                [&, channel](bool decoded, SlotTime time) {
                    {
                        std::lock_guard lock(mutex);
                        if (++run[channel] == burst)
                            ++bursts[channel];
                    }
                    picture(decoded, time);
                });
        };
        return std::make_unique<qarn::qsfplay::HeadlessWindow>(std::move(context), pass);
    };
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(early.empty()) << early.front();
    for (int ch = 0; ch < kChannels; ++ch) {
        const std::vector<SlotTime>& times = shown[ch];
        // 09:00:02 to past the second file's start at 09:00:04, every 40 ms.
        ASSERT_GT(times.size(), 60u) << ch << "\n" << out.str();
        EXPECT_EQ(times.front() % 86400000 % 3600000, 2000u) << ch;
        for (size_t i = 1; i < times.size(); ++i)
            ASSERT_EQ(times[i], times[i - 1] + 40) << "channel " << ch << " picture " << i << "\n" << out.str();
        // A full queue is let run down to the low mark: the decoder then
        // hands over a whole burst before the next picture is shown, again
        // and again, not only when the queue first fills (one picture a
        // wake-up from then on would give one such run a file).
        EXPECT_GE(bursts[ch], 5) << "channel " << ch << " decoded " << bursts[ch] << " bursts of " << burst
                                 << " pictures ahead of the picture shown";
    }
}

INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayAhead,
    ::testing::Values(AheadCase{"EndReadAtOnce", QsfIndexPlacement::Sidecar},
        AheadCase{"EndFoundLater", QsfIndexPlacement::BlockAndSidecar}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    uint8_t fill;
    QsfIndexPlacement index;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class QsfPlayDamage : public ::testing::TestWithParam<DamageCase> {};

// Channel 0's recording at 09:00:00 with bytes overwritten in its middle.
void WriteDamagedRecording(const TestDrives& drives, const DamageCase& c)
{
    std::vector<uint8_t> bytes = Recording(0, 0, c.index);
    const size_t middle = bytes.size() / 2;
    std::fill(bytes.begin() + static_cast<long>(middle), bytes.begin() + static_cast<long>(middle + 6000), c.fill);
    WriteBytes(drives.HostOf(kDay + "09000000.qsf"), Text(bytes));
}

// The run said what it skipped and showed pictures of the second half.
void ExpectPlayedPastTheDamage(const std::string& out)
{
    std::string last;
    bool told = false;
    for (const Line& line : Lines(out)) {
        if (line.what == "picture")
            last = line.rest;
        told = told || (line.what == "damage" && line.rest.find("skipped") != std::string::npos);
    }
    EXPECT_TRUE(told) << out;
    EXPECT_GE(last, "09:00:03.600") << out;
}

// Bytes overwritten in the middle of a file: the reading skips to the next
// whole key frame after them, says so, and plays the second half.
TEST_P(QsfPlayDamage, PlaysPastTheDamagedBytes)
{
    TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    WriteDamagedRecording(drives, GetParam());
    qarn::qsfplay::PlayOptions options = At(0, kPlayForward, 3);
    options.channels = 1;
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), qarn::qsfplay::kExitPlayed) << out.str();
    ExpectPlayedPastTheDamage(out.str());
}

// The same through qsfplay, the program: it says what it skipped, plays the
// second half and ends the run as played (exit 0).
TEST_P(QsfPlayDamage, TheProgramPlaysPastTheDamagedBytes)
{
    TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    WriteDamagedRecording(drives, GetParam());
    // The drives reach the program through the environment TestDrives set.
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen QARN_AUDIO=null '") + QSFPLAY_PROGRAM
        + "' 2024-01-05 09:00:00 --channels 1 --seconds 30 --fake-clock 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    ExpectPlayedPastTheDamage(out);
}

INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayDamage,
    ::testing::Values(DamageCase{"ZerosIndexed", 0x00, QsfIndexPlacement::BlockAndSidecar},
        DamageCase{"PatternIndexed", 0xA5, QsfIndexPlacement::BlockAndSidecar},
        DamageCase{"PatternWithoutIndex", 0xA5, QsfIndexPlacement::None},
        DamageCase{"OnesWithoutIndex", 0xFF, QsfIndexPlacement::None}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::vector<const char*> args;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class QsfPlayRefuses : public ::testing::TestWithParam<RefusalCase> {};

// A moment that does not exist, or a day without recordings, plays nothing
// (the file manager would land on another day) and exits 1.
TEST_P(QsfPlayRefuses, MomentsWithoutRecordings)
{
    const RefusalCase& c = GetParam();
    TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    WriteTwoFiles(drives);
    std::vector<const char*> argv{"qsfplay"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(qarn::qsfplay::RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err),
        qarn::qsfplay::kExitNoneOpened)
        << c.name << "\n" << out.str() << err.str();
    EXPECT_EQ(out.str().find("open "), std::string::npos) << c.name << "\n" << out.str();
    EXPECT_EQ(out.str().find("picture "), std::string::npos) << c.name << "\n" << out.str();
    EXPECT_FALSE(err.str().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayRefuses,
    ::testing::Values(RefusalCase{"February31", {"2024-02-31", "09:00:00"}},
        RefusalCase{"Month13", {"2024-13-05", "09:00:00"}},
        RefusalCase{"Hour24", {"2024-01-05", "24:00:00"}},
        RefusalCase{"Minute60", {"2024-01-05", "09:60:00"}},
        RefusalCase{"DayWithoutRecordings", {"2023-12-31", "09:00:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
