// qsfplay over a small archive of two cameras: each channel opens, shows
// its pictures in order and reaches its end.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/qsf/QsfFixtures.h"
#include "tools/qsfplay/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Recording(uint8_t channel)
{
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = 9;
    layout.channel = channel;
    layout.index = QsfIndexPlacement::None;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 20, 4, 1, 200); // the archive skips files under 2048 bytes
    const std::vector<uint8_t> bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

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
    for (const char* expected : {"open 0 ", "open 1 ", "first 0 09:00:00.000", "first 1 09:00:00.000",
             "picture 0 09:00:00.280", "picture 1 09:00:00.280", "end 0", "end 1"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
}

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

} // namespace
