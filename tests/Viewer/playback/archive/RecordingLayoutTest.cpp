/*
 * Holds the archive's naming rules to literal strings: which folder names count as a day, a
 * recorder or an address, how a recording's name splits into hour, minute, channel and repeated
 * mark, and how root, index, log and sidecar paths are put together. The name tests and the path
 * builders describe one layout from two sides, so a change to either has to keep both in step.
 */
#include "Viewer/playback/archive/RecordingLayout.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

TEST(RecordingLayout, DayFolderNames)
{
    // The day test takes eight digits and tolerates one further character, so "202401051" passes
    // and "2024010512" does not. The day number is checked against 1 to 31 without regard to the
    // month, which is why "20240231" passes while "20240100" fails.
    const struct {
        const char* name;
        bool isDay;
    } cases[] = {
        {"20240105", true}, {"20240105x", true}, {"20240231", true},  {"2024010", false},
        {"19891231", false}, {"21010101", false}, {"20241301", false}, {"20240100", false},
        {"2024-1-05", false}, {"202401051", true}, {"2024010512", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDayFolderName(c.name), c.isDay) << c.name;
    }
}

TEST(RecordingLayout, RecordingNames)
{
    const auto plain = ParseRecordingName("09300003.QSF");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->hour, 9);
    EXPECT_EQ(plain->minute, 30);
    EXPECT_EQ(plain->channel, 3);
    EXPECT_FALSE(plain->repeated);
    const auto repeated = ParseRecordingName("12300005d.qsf");
    ASSERT_TRUE(repeated);
    EXPECT_TRUE(repeated->repeated);
    // Each name breaks one rule, such as hour 24, minute 60, a third pair of 60 or channel 32.
    for (const char* bad : {"24000000.qsf", "09600000.qsf", "09006000.qsf", "09000032.qsf", "0900000.qsf",
                            "09000001x.qsf", "09000001.qsx", "0900000a.qsf", ""}) {
        EXPECT_FALSE(ParseRecordingName(bad)) << bad;
    }
}

TEST(RecordingLayout, RecorderAndAddressFolders)
{
    EXPECT_TRUE(IsRecorderFolderName("00-1A-2b-3C-4d-5E"));
    EXPECT_FALSE(IsRecorderFolderName("00-1A-2b-3C-4d-5E-"));
    EXPECT_FALSE(IsRecorderFolderName("00:1A:2b:3C:4d:5E"));
    EXPECT_TRUE(IsAddressName("192.168.0.10"));
    EXPECT_TRUE(IsAddressName("0.0.0.0"));
    EXPECT_FALSE(IsAddressName("192.168.0.256"));
    EXPECT_FALSE(IsAddressName("192.168.0"));
    EXPECT_FALSE(IsAddressName("192.168.0.1x"));
    EXPECT_FALSE(IsAddressName("1921.68.0.1"));
}

TEST(RecordingLayout, PathsOfTheLayout)
{
    EXPECT_EQ(RecordingRootOnDrive("C:", kDefaultRootFolderName), "C:\\QarnTech\\Qarn\\");
    EXPECT_EQ(DayIndexPathOnDrive("D:", 2024, 1, 5, 3), "D:\\QarnTech\\log\\2024010503.RSF");
    // The Below form leaves out the QarnTech folder; in both forms the channel follows the date as
    // two digits.
    EXPECT_EQ(DayIndexPathBelow("E:", 2024, 1, 5, 12), "E:\\log\\2024010512.RSF");
    EXPECT_EQ(DayLogPathOnDrive("C:", 2024, 1, 5), "C:\\QarnTech\\log\\20240105.LOG");
    EXPECT_EQ(RecordingFileName(1, 30, 0, 3, true), "01300003d.qsf");
}

// Only the extension changes: folders whose names hold "QSF" keep them, and
// the rest of the path keeps its case.
TEST(RecordingLayout, SidecarPathChangesOnlyTheExtension)
{
    EXPECT_EQ(SidecarIndexPath("C:\\QSF_Copies\\Qarn\\20240105\\09000003.qsf"),
              "C:\\QSF_Copies\\Qarn\\20240105\\09000003.inx");
    // The new extension takes the case of the old one.
    EXPECT_EQ(SidecarIndexPath("C:\\QarnTech\\Qarn\\20240105\\09000003D.QSF"),
              "C:\\QarnTech\\Qarn\\20240105\\09000003D.INX");
}

} // namespace
} // namespace qarn::playback
