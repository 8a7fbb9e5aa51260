// Names and places of exported files: the operator's pattern takes the
// values as text, the date folder has no leading zeros, the staging drive
// is never the target's.

#include "ExportFixture.h"

#include "Viewer/export/ExportPaths.h"
#include "Viewer/export/StillExporter.h"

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
    // The test's drives share one file system whose free space moves while
    // other tests write, so which of the others has the most room is not
    // fixed here: the staging drive is any fixed or removable drive but the
    // target's, whatever letter case the target is written in.
    UseDrives({{'C', 3}, {'D', 3}, {'E', 2}, {'F', 5}});
    struct {
        const char* target;
        const char* allowed;
    } const cases[] = {
        {"d:\\out", "CE"},
        {"D:\\out", "CE"},
        {"c:\\out", "DE"},
        {"F:\\out", "CDE"},
    };
    for (const auto& c : cases) {
        const std::optional<char> staging = FindStagingDrive(c.target);
        ASSERT_TRUE(staging.has_value()) << c.target;
        EXPECT_NE(std::string(c.allowed).find(*staging), std::string::npos) << c.target << " staged on " << *staging;
    }

    UseDrives({{'C', 3}});
    EXPECT_EQ(FindStagingDrive("C:\\out"), std::optional<char>('C')) << "no other drive: the target's own";
}

TEST(StillPictures, SavedSizeOverTheBand)
{
    struct {
        int width, height;
        uint32_t flags;
        int savedHeight; // picture lines plus the 94-line band
    } const cases[] = {
        {704, 240, 0, 574},
        {352, 288, 0, 382},
        {640, 240, 0, 574},
        {352, 240, 0, 334},
        {352, 288, 0x705078, 574}, // brightness adjusted: resampled too
        {704, 576, 0, 670},
    };
    for (const auto& c : cases) {
        const int lines = ResamplesTo480(c.width, c.height, c.flags) ? 480 : c.height;
        EXPECT_EQ(lines + kBandLines, c.savedHeight) << c.width << "x" << c.height;
    }
    // Resampling keeps the first line and blends between lines.
    std::vector<uint8_t> picture(size_t(2) * 240 * 3);
    for (int line = 0; line < 240; ++line)
        for (int i = 0; i < 6; ++i)
            picture[size_t(line) * 6 + size_t(i)] = uint8_t(line);
    const std::vector<uint8_t> resampled = ResampleTo480(picture, 2, 240);
    ASSERT_EQ(resampled.size(), size_t(2) * 480 * 3);
    EXPECT_EQ(resampled[0], 0);
    EXPECT_EQ(resampled[size_t(1) * 6], 0) << "line 1 lies half way: 0 + (1 - 0) * 512 >> 10";
    EXPECT_EQ(resampled[size_t(2) * 6], 1);
    EXPECT_EQ(resampled[size_t(479) * 6], 239);
}

} // namespace
