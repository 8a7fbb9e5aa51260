/*
 * Checks how day folders on the drives become a 32-bit mask of the days with recordings in one
 * month. Each test builds its folders below a temporary home, passes volumes that map just C and D
 * to it, and compares the mask, in which bit 0 stands for day 1.
 */
#include "Viewer/skin/calendar/RecordedDays.h"

#include "Platform/Volumes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives C: and D: in a temporary folder; no other drive.
class RecordedDaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep parallel runs apart.
        home = fs::temp_directory_path() / ("recorded-days-" + std::to_string(::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home / "C");
        fs::create_directories(home / "D");
    }
    void TearDown() override { fs::remove_all(home); }

    qarn::platform::Volumes MakeVolumes()
    {
        qarn::platform::VolumeOptions options;
        options.home = home;
        // With the environment and drive discovery off, the machine's own drives cannot add days
        // to the result.
        options.useEnvironment = false;
        options.discover = false;
        options.drivesOverride = "C=" + (home / "C").string() + ";D=" + (home / "D").string();
        return qarn::platform::Volumes(options);
    }

    // Without a file the folder stays empty, which makes a day that has a folder but no recording.
    void DayFolder(const char* drive, const char* day, const char* file = nullptr)
    {
        const fs::path folder = home / drive / "QarnTech" / "Qarn" / day;
        fs::create_directories(folder);
        if (file)
            std::ofstream(folder / file) << "x";
    }

    fs::path home;
};

TEST_F(RecordedDaysTest, DaysWithRecordingsSetTheirBits)
{
    DayFolder("C", "20120305", "09000003.qsf");
    DayFolder("C", "20120317", "10000001.QSF");
    DayFolder("C", "20120320");                       // no recording
    DayFolder("C", "20120321", "notes.txt");         // no recording
    DayFolder("C", "20120401", "09000003.qsf");      // another month
    DayFolder("C", "2012031x", "09000003.qsf");      // not a day folder
    // The 5th sets bit 4 and the 17th bit 16, giving 0x10 + 0x10000. The extension counts in
    // either case, and the key's own day, the 15th, plays no part.
    EXPECT_EQ(GetRecordedDayMask(MakeVolumes(), "20120315"), 0x00010010);
}

TEST_F(RecordedDaysTest, TwoDrivesGiveTheUnion)
{
    DayFolder("C", "20120305", "a.qsf");
    DayFolder("D", "20120301", "b.qsf");
    DayFolder("D", "20120331", "c.qsf");
    // Bits 0 and 30 from D join bit 4 from C: 0x1 + 0x40000000 + 0x10.
    EXPECT_EQ(GetRecordedDayMask(MakeVolumes(), "20120301"), static_cast<int32_t>(0x40000011u));
}

TEST_F(RecordedDaysTest, AMonthWithoutFoldersOrABadKeyGivesNothingToCrash)
{
    DayFolder("C", "20120305", "a.qsf");
    EXPECT_EQ(GetRecordedDayMask(MakeVolumes(), "20120201"), 0);
    // An empty key, or one without digits for the month, still returns the bit of the 5th, the one
    // recorded day.
    EXPECT_EQ(GetRecordedDayMask(MakeVolumes(), ""), 0x10);
    EXPECT_EQ(GetRecordedDayMask(MakeVolumes(), "2012__01"), 0x10);
}

}  // namespace
