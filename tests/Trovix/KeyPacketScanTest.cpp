// The scan for a key packet in a recording without an index, over a file
// whose packets run far past the span its header gives (a damaged file):
// the progress it shows stays within 0 to 100 percent.

#include "FakeSearchHost.h"

#include "Trovix/engine/RecordingFileList.h"
#include "Trovix/engine/SearchTime.h"

#include "Platform/Volumes.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using namespace qarn::trovix;

TEST(KeyPacketScan, ProgressStaysWithinAHundredPercent)
{
    const std::string day = "20241230";
    const fs::path folder =
        *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day, qarn::platform::Access::Write);
    fs::create_directories(folder);
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = 10;
    layout.index = QsfIndexPlacement::None;
    layout.durationOverride = 1; // ms
    QsfWriter writer(layout);
    for (uint32_t time : {0u, 40u, 30'000'000u}) {
        QsfPacketFields frame;
        frame.time = time;
        frame.keyFrame = true;
        frame.payload.assign(400, 0x11);
        ASSERT_TRUE(writer.AddFrame(frame, 1));
    }
    ASSERT_TRUE(writer.WriteFile(folder / "10000000.qsf"));

    trovixtest::FakeSearchHost host;
    QsfFixedKeyStream run{std::nullopt};
    CRecordParser parser{QsfDialect::Search, run};
    CRecordingFileList list{host, parser};
    list.AddFile("C:\\QarnTech\\Qarn\\" + day + "\\10000000.qsf");
    ASSERT_EQ(list.Entries().size(), 1u);
    ASSERT_NE(list.OpenFile(0), 0);
    int index = -1;
    uint32_t offset = 0;
    EXPECT_EQ(list.FindPositionForTime(TimeOfDay(20, 0, 0), 0, true, index, offset), 1);
    ASSERT_GE(host.progress.size(), 3u);
    EXPECT_EQ(host.progress.back(), -1) << "the progress window is closed";
    host.progress.pop_back();
    for (int percent : host.progress) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
}

} // namespace
