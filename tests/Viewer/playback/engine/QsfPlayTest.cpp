// qsfplay over a small archive of two cameras: each channel opens, shows
// its pictures in order and reaches its end.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/qsf/QsfFixtures.h"
#include "Viewer/playback/audio/AudioGuids.h"
#include "Viewer/playback/engine/PasswordState.h"
#include "tools/qsfplay/CommandLine.h"
#include "tools/qsfplay/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <ostream>

namespace {

// Twenty frames (the archive skips files under 2048 bytes); with sound, 40 ms
// of 8 kHz mono PCM after each frame; a password protects it when given.
std::string Recording(uint8_t channel, bool sound = false, const char* password = nullptr)
{
    // With no index in the layout, the player has only the packets themselves to find its way by.
    // A caller that passes neither sound nor password gets a plain recording whose optional fields
    // keep their defaults.
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = 9;
    layout.channel = channel;
    layout.index = QsfIndexPlacement::None;
    // The layout holds a digest and not the password text, made with the engine's own
    // PasswordDigest so that the text typed in a test can match it. With a null password both
    // fields stay untouched.
    if (password) {
        layout.protection = 0x80;
        layout.passwordDigest = qarn::engine::PasswordDigest(password);
    }
    if (sound) {
        layout.audio = QsfAudioLayout{};
        layout.audio->guid = qarn::audio::kRawPcmGuid;
    }
    QsfWriter writer(layout);
    // The two ways of filling the file exclude each other: AddFrames writes all twenty pictures in
    // one go, while a recording with sound needs the loop below to put an audio packet after each
    // picture.
    if (!sound)
        qsftest::AddFrames(writer, 20, 4, 1, 200);
    for (int i = 0; sound && i < 20; ++i) {
        // Frame i starts at i * 40 ms, so frame 7 is at 280 ms and the last, frame 19, at 760 ms.
        const uint32_t time = 40u * static_cast<uint32_t>(i);
        // A key frame comes every four frames (0, 4, 8, 12, 16), the same spacing that AddFrames
        // is given above.
        writer.AddFrame(qsftest::Packet(time, i % 4 == 0, qsftest::Payload(200, static_cast<uint8_t>(i))), 1);
        // 40 ms at 8000 samples a second is 320 samples, and at two bytes each that makes the 640
        // bytes. The packet carries the time of its picture, so sound and picture start together.
        writer.AddPacket(qsftest::Packet(time, false, qsftest::Payload(640, static_cast<uint8_t>(i)), 1));
    }
    const std::vector<uint8_t> bytes = writer.Build();
    // Built from the iterator range, the string keeps its zero bytes and its full length; a C
    // string would end at the first zero.
    return std::string(bytes.begin(), bytes.end());
}

// The folder name is the date that NineOClock asks for, 2024-01-05; change one and the other must
// follow, or the player finds no recording.
const std::string kDay = "C:\\QarnTech\\Qarn\\20240105\\";

// Asks for 09:00 on the day of kDay. Passwords are not set here: a test with a protected recording
// adds its own input.
qarn::qsfplay::PlayOptions NineOClock(int channels)
{
    qarn::qsfplay::PlayOptions options;
    options.year = 2024;
    options.month = 1;
    options.day = 5;
    options.hour = 9;
    options.channels = channels;
    options.seconds = 20;
    return options;
}

// One recording per camera, both starting at 09:00:00. The first six digits of a file name are the
// start time and the last two the channel, so 09000001 belongs to channel 1.
TEST(QsfPlay, PlaysEachChannelToItsEnd)
{
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    const std::string day = "C:\\QarnTech\\Qarn\\20240105\\";
    qarn::playback::test::WriteBytes(drives.HostOf(day + "09000000.qsf"), Recording(0));
    qarn::playback::test::WriteBytes(drives.HostOf(day + "09000001.qsf"), Recording(1));

    qarn::qsfplay::PlayOptions options;
    options.year = 2024;
    options.month = 1;
    options.day = 5;
    options.hour = 9;
    options.channels = 2;
    options.seconds = 20;
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(options, out), 0) << out.str();
    const std::string lines = out.str();
    // The time .280 is the eighth picture, 7 * 40 ms, which shows that play went on past the first
    // key frames at 0 and 160 ms. Each text is looked for on its own, so the lines of the two
    // channels may mix in any order.
    for (const char* expected : {"open 0 ", "open 1 ", "first 0 09:00:00.000", "first 1 09:00:00.000",
             "picture 0 09:00:00.280", "picture 1 09:00:00.280", "end 0", "end 1"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
}

// The drive exists but no recording is written to it, so channel 0 must report "none" and the run
// must exit with 1.
TEST(QsfPlay, FailsWhenNoRecordingCoversTheTime)
{
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    qarn::qsfplay::PlayOptions options;
    options.year = 2024;
    options.month = 1;
    options.day = 5;
    options.hour = 9;
    std::ostringstream out;
    EXPECT_EQ(qarn::qsfplay::PlayArchive(options, out), 1);
    EXPECT_NE(out.str().find("none 0"), std::string::npos);
}

TEST(QsfPlay, PrintsTheSoundOfAChannel)
{
    // Set before the player starts. The final 1 replaces a value already in the environment, and
    // the setting lasts for the rest of the process.
    setenv("QARN_AUDIO", "null", 1);
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    qarn::playback::test::WriteBytes(drives.HostOf(kDay + "09000000.qsf"), Recording(0, true));
    std::ostringstream out;
    ASSERT_EQ(qarn::qsfplay::PlayArchive(NineOClock(1), out), qarn::qsfplay::kExitPlayed) << out.str();
    // Channel, sample rate and number of sound channels, as Recording lays them down. The newline
    // in the text keeps a longer last number, such as 16, from matching.
    EXPECT_NE(out.str().find("audio 0 8000 1\n"), std::string::npos) << out.str();
}

// What is typed, one password to a line, with the exit code and a piece of output that the run
// must give.
struct PasswordCase {
    const char* name;
    const char* typed;
    int exit;
    const char* line;
};

// Test names carry the case, not its bytes.
void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

class QsfPlayPasswords : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(QsfPlayPasswords, ComeFromTheInput)
{
    const PasswordCase& c = GetParam();
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    qarn::playback::test::WriteBytes(drives.HostOf(kDay + "09000000.qsf"), Recording(0, false, "secret"));
    std::istringstream typed(c.typed);
    qarn::qsfplay::PlayOptions options = NineOClock(1);
    // The options hold only a pointer, so the stream must live until PlayArchive returns.
    options.passwords = &typed;
    std::ostringstream out;
    EXPECT_EQ(qarn::qsfplay::PlayArchive(options, out), c.exit) << c.name << "\n" << out.str();
    EXPECT_NE(out.str().find(c.line), std::string::npos) << c.name << "\n" << out.str();
}

// In the last case the right password stands on the fourth line: "none 0" shows that it is not
// accepted after three wrong tries. The empty input shows that a run ends without an answer
// instead of waiting for one.
INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayPasswords,
    ::testing::Values(PasswordCase{"RightOnTheSecondTry", "guess\nsecret\n", qarn::qsfplay::kExitPlayed, "first 0 "},
        PasswordCase{"NoneTyped", "", qarn::qsfplay::kExitNoneOpened, "none 0"},
        PasswordCase{"ThreeWrong", "a\nb\nc\nsecret\n", qarn::qsfplay::kExitNoneOpened, "none 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Channel 0 is whole and channel 1 has a malformed header. The error must show in the exit code
// even though one channel played.
TEST(QsfPlay, ExitsNonZeroWhenARecordingIsBroken)
{
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    qarn::playback::test::WriteBytes(drives.HostOf(kDay + "09000000.qsf"), Recording(0));
    const std::vector<uint8_t> broken = qsftest::MakeMalformed(qsftest::Malformed::HugeHeaderBlock).recording;
    qarn::playback::test::WriteBytes(drives.HostOf(kDay + "09000001.qsf"), std::string(broken.begin(), broken.end()));
    std::ostringstream out;
    EXPECT_EQ(qarn::qsfplay::PlayArchive(NineOClock(2), out), qarn::qsfplay::kExitError) << out.str();
    EXPECT_NE(out.str().find("first 0 "), std::string::npos) << out.str(); // the good channel still played
}

// The usage text belongs to one stream only: usageOnOut true expects it on the output and not on
// the error stream, false the other way round.
struct ArgumentsCase {
    const char* name;
    std::vector<const char*> args;
    int exit;
    bool usageOnOut;
};

// Test names carry the case, not its bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class QsfPlayArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(QsfPlayArguments, GiveUsageAndExitCodes)
{
    const ArgumentsCase& c = GetParam();
    // The program name takes place 0, as in a real argv, so the arguments of the case start at 1.
    std::vector<const char*> argv{"qsfplay"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(qarn::qsfplay::RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err), c.exit)
        << c.name;
    EXPECT_EQ(out.str().find("usage: qsfplay") != std::string::npos, c.usageOnOut) << c.name;
    EXPECT_EQ(err.str().find("usage: qsfplay") != std::string::npos, !c.usageOnOut) << c.name;
}

// No drives are set up for these cases, because each must be settled from the arguments alone.
// Asking for help counts as success; the rest are usage errors.
INSTANTIATE_TEST_SUITE_P(QsfPlay, QsfPlayArguments,
    ::testing::Values(ArgumentsCase{"Help", {"--help"}, qarn::qsfplay::kExitPlayed, true},
        ArgumentsCase{"NoTime", {"2024-01-05"}, qarn::qsfplay::kExitUsage, false},
        ArgumentsCase{"BadSpeed", {"2024-01-05", "09:00:00", "--speed", "4"}, qarn::qsfplay::kExitUsage, false},
        ArgumentsCase{"MissingValue", {"2024-01-05", "09:00:00", "--mode"}, qarn::qsfplay::kExitUsage, false},
        ArgumentsCase{"ModePastStepping", {"2024-01-05", "09:00:00", "--mode", "20"}, qarn::qsfplay::kExitUsage, false},
        ArgumentsCase{"UnknownWindow", {"2024-01-05", "09:00:00", "--window", "qtx"}, qarn::qsfplay::kExitUsage, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
