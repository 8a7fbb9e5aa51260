// Names and places of exported files: the operator's pattern takes the
// values as text, the date folder has no leading zeros, the staging drive
// is never the target's.

#include "ExportFixture.h"

#include "Viewer/export/ExportPaths.h"

#include <gtest/gtest.h>

using namespace qarn::exporting;
using namespace exporttest;

namespace {

TEST(ExportNames, PatternDateFolderAndExtension)
{
    const std::string stillPattern = "E:\\QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";
    struct {
        std::string pattern;
        int h, m, s, ms, camera;
        int year, month, day;
        std::string expected;
    } const cases[] = {
        {stillPattern, 13, 5, 7, 42, 2, 2012, 3, 5, "E:\\QarnTech\\5-3-2012\\13-05-07.042-03"},
        {stillPattern, 0, 0, 0, 0, 0, 2024, 12, 31, "E:\\QarnTech\\31-12-2024\\00-00-00.000-01"},
        {"E:\\100%d %s\\QarnTech\\'HH'h", 9, 0, 0, 0, 0, 2024, 1, 5, "E:\\100%d %s\\QarnTech\\5-1-2024\\09h"},
        {"'CH'-'CH'", 1, 2, 3, 4, 31, 2024, 1, 5, "5-1-2024\\32-32"},
    };
    for (const auto& c : cases) {
        const std::string name = ExpandNameTemplate(c.pattern, c.h, c.m, c.s, c.ms, c.camera);
        EXPECT_EQ(WithDateFolder(name, c.year, c.month, c.day), c.expected) << c.pattern;
    }
    EXPECT_EQ(FilePart("E:\\QarnTech\\13-05-07.042-03"), "\\13-05-07.042-03");
}

TEST(ExportNames, StagingNeverOnTheTargetsDrive)
{
    UseDrives({{'C', 3}, {'D', 3}, {'E', 2}, {'F', 5}});
    struct {
        const char* target;
        char staging;
    } const cases[] = {
        {"d:\\out", 'C'},
        {"D:\\out", 'C'},
        {"c:\\out", 'D'},
        {"F:\\out", 'C'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindStagingDrive(c.target), std::optional<char>(c.staging)) << c.target;

    UseDrives({{'C', 3}});
    EXPECT_EQ(FindStagingDrive("C:\\out"), std::optional<char>('C')) << "no other drive: the target's own";
}

} // namespace
