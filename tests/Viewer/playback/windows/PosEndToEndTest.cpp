#include "SampleArchive.h"
#include "TestEnvironment.h"
#include "Platform/Volumes.h"
#include "tools/qsfgen/SamplePlan.h"
#include "tools/qsfplay/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qarn::playback {
namespace {

// The sample day without its day-index files and log: the day load scans
// the day folder, and the point-of-sale files take the first free channel
// slot (5, after the five cameras).
void UseSampleRecordingsOnly()
{
    const std::filesystem::path drive = qarn::test::MakeTempFolder("recordings-only");
    std::filesystem::create_directories(drive / "QarnTech");
    std::filesystem::create_directory_symlink(test::SampleDrive() / "QarnTech" / "Qarn", drive / "QarnTech" / "Qarn");
    setenv("QARN_DRIVES", ("C=" + drive.string()).c_str(), 1);
    platform::Volumes::Instance().Reload();
}

// Where the sample's point-of-sale files of channel 0 start and end.
struct PosFileTimes {
    int first = 0;   // seconds of the day of its first transaction
    int last = 0;
};

std::vector<PosFileTimes> SamplePosFiles()
{
    std::vector<PosFileTimes> files;
    for (const qsfgen::RecordingPlan& recording : test::SamplePlanOfRun().recordings) {
        if (!recording.withPointOfSale || recording.repeatedHour)
            continue;
        PosFileTimes times{recording.startSecond + 2, 0};
        for (int at = times.first; at < recording.startSecond + recording.seconds; at += 5)
            times.last = at;
        files.push_back(times);
    }
    return files;
}

std::string PosName(int second)
{
    return "pos_" + qsfgen::Hhmmss(second) + "_1.xml";
}

std::string LineAt(int second)
{
    return "pos 5 -> [" + qsfgen::ClockText(second) + "] ";
}

TEST(PosEndToEnd, PointOfSaleChannelPlaysWithTheVideoAndMovesToTheNextFile)
{
    UseSampleRecordingsOnly();
    const std::vector<PosFileTimes> files = SamplePosFiles();
    ASSERT_GE(files.size(), 2u);
    const int from = files[0].last - 8;
    qsfplay::PlayOptions options;
    options.year = 2024;
    options.month = 1;
    options.day = 5;
    options.hour = from / 3600;
    options.minute = from / 60 % 60;
    options.second = from % 60;
    options.channels = 6;
    options.seconds = 20;
    std::ostringstream out;
    ASSERT_EQ(qsfplay::PlayArchive(options, out), qsfplay::kExitPlayed) << out.str();
    std::string lines = out.str();
    std::transform(lines.begin(), lines.end(), lines.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t opened = lines.find("open 5 ");
    ASSERT_NE(opened, std::string::npos) << lines;
    EXPECT_NE(lines.find(PosName(files[0].first), opened), std::string::npos) << lines;
    EXPECT_NE(lines.find("first 5 pos"), std::string::npos) << lines;
    EXPECT_NE(lines.find("first 0 "), std::string::npos) << lines;

    // The file's lines up to its last as the clock reaches them, then the
    // next file's first line.
    const size_t last = lines.find(LineAt(files[0].last));
    ASSERT_NE(last, std::string::npos) << lines;
    EXPECT_LT(lines.find(LineAt(files[0].last - 5)), last);
    // In step with the video: channel 0's picture before the line is within
    // two seconds of it.
    const size_t picture = lines.rfind("picture 0 ", last);
    ASSERT_NE(picture, std::string::npos) << lines;
    const std::string clock = lines.substr(picture + 10, 8);
    const int pictureSecond = std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60
        + std::stoi(clock.substr(6, 2));
    EXPECT_LE(std::abs(pictureSecond - files[0].last), 2) << clock;
    const size_t moved = lines.find("file 5 ", last);
    ASSERT_NE(moved, std::string::npos) << lines;
    const size_t endOfLine = lines.find('\n', moved);
    EXPECT_EQ(lines.substr(endOfLine - PosName(files[1].first).size(), PosName(files[1].first).size()),
        PosName(files[1].first)) << lines;
    // Nothing of the next file shows before it is open; then its first line.
    EXPECT_EQ(lines.rfind("pos 5 ", moved), last) << lines;
    EXPECT_NE(lines.find(LineAt(files[1].first), moved), std::string::npos) << lines;
}

} // namespace
} // namespace qarn::playback
