// Names and places of exported files: the operator's pattern takes the
// values as text, the date folder has no leading zeros, the staging drive
// is never the target's.

#include "ExportFixture.h"

#include "Platform/Volumes.h"
#include "Viewer/export/ExportPaths.h"
#include "Viewer/export/StillExporter.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Folders for E:: one on the file system of `c`, and one on the memory file
// system when that is another.
std::vector<std::filesystem::path> TargetFolders(const std::filesystem::path& c, const std::string& name)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> targets = {qarn::test::MakeTempFolder(name)};
    struct stat here{}, shm{};
    if (::stat(c.c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev) {
        targets.push_back(fs::path("/dev/shm") / ("qarn_" + name + "_" + std::to_string(::getpid())));
        fs::create_directories(targets.back());
    }
    return targets;
}

} // namespace

// The staged file reaches its final name whole, on the target's own file
// system or across file systems (a memory file system holds E: when one is
// there): no temporary name left, the staged file gone, an older file of
// that name replaced. When the final name cannot be taken, the target keeps
// what it had and the staged file stays.
TEST(ExportNames, MoveIntoPlaceOnOneAndAcrossFileSystems)
{
    namespace fs = std::filesystem;
    const fs::path c = qarn::test::MakeTempFolder("move_c");
    const std::vector<fs::path> targets = TargetFolders(c, "move_e");
    const std::string bytes(300000, 'q');
    for (const fs::path& e : targets) {
        SCOPED_TRACE(e.string());
        const std::string table = "C=" + c.string() + ",3;E=" + e.string() + ",2";
        setenv("QARN_DRIVES", table.c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
        fs::create_directories(c / "VTemp");
        fs::create_directories(e / "day");
        ASSERT_TRUE(qarn::test::WriteFile(c / "VTemp" / "a.QSF", bytes));
        ASSERT_TRUE(qarn::test::WriteFile(e / "day" / "a.QSF", "older"));
        EXPECT_EQ(MoveAllIntoPlace({{"E:\\day\\a.QSF", "C:\\VTemp\\a.QSF"}}).result, 0u);
        EXPECT_EQ(qarn::test::ReadFile(e / "day" / "a.QSF"), bytes);
        EXPECT_EQ(FilesBelow(e), std::vector<std::string>{"day/a.QSF"});
        EXPECT_TRUE(FilesBelow(c).empty()) << "the staged file is gone";

        ASSERT_TRUE(qarn::test::WriteFile(c / "VTemp" / "b.QSF", bytes));
        fs::create_directories(e / "day" / "b.QSF"); // the name is taken by a folder
        EXPECT_EQ(MoveAllIntoPlace({{"E:\\day\\b.QSF", "C:\\VTemp\\b.QSF"}}).result, kNoTarget);
        EXPECT_EQ(FilesBelow(e), std::vector<std::string>{"day/a.QSF"});
        EXPECT_EQ(FilesBelow(c), std::vector<std::string>{"VTemp/b.QSF"}) << "nothing lost";
        fs::remove_all(c / "VTemp");
    }
    if (targets.size() > 1)
        fs::remove_all(targets.back());
}

// Several staged files moved together, in order: when one cannot take its
// name (a folder holds it), the ones before it are in place and whole, it
// and every later one stay staged, no later one appears, and no temporary
// name is left, on one file system and across two.
TEST(ExportNames, MoveAllIntoPlaceStopsAtTheFirstThatCannotGo)
{
    namespace fs = std::filesystem;
    const fs::path c = qarn::test::MakeTempFolder("batch_c");
    const std::vector<fs::path> targets = TargetFolders(c, "batch_e");
    struct {
        int blocked; // index of the file whose name is taken; -1 none
        size_t moved;
        ExportResult result;
    } const cases[] = {{-1, 4, 0}, {0, 0, kNoTarget}, {2, 2, kNoTarget}, {3, 3, kNoTarget}};
    for (const fs::path& e : targets) {
        const std::string table = "C=" + c.string() + ",3;E=" + e.string() + ",2";
        setenv("QARN_DRIVES", table.c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
        for (const auto& k : cases) {
            SCOPED_TRACE(e.string() + " blocked " + std::to_string(k.blocked));
            fs::remove_all(c / "VTemp");
            fs::remove_all(e / "day");
            fs::create_directories(c / "VTemp");
            fs::create_directories(e / "day");
            std::vector<StagedFile> files;
            std::vector<std::string> staged, placed;
            for (int i = 0; i < 4; ++i) {
                const std::string name = std::to_string(i) + ".jpg";
                ASSERT_TRUE(qarn::test::WriteFile(c / "VTemp" / name, std::string(50000 + i, char('a' + i))));
                files.push_back({"E:\\day\\" + name, "C:\\VTemp\\" + name});
                if (i == k.blocked)
                    fs::create_directories(e / "day" / name);
                if (size_t(i) < k.moved)
                    placed.push_back("day/" + name);
                else
                    staged.push_back("VTemp/" + name);
            }
            const MoveOutcome outcome = MoveAllIntoPlace(files);
            EXPECT_EQ(outcome.moved, k.moved);
            EXPECT_EQ(outcome.result, k.result);
            EXPECT_EQ(FilesBelow(e), placed);
            EXPECT_EQ(FilesBelow(c), staged) << "nothing lost";
            for (size_t i = 0; i < k.moved; ++i)
                EXPECT_EQ(qarn::test::ReadFile(e / "day" / (std::to_string(i) + ".jpg")),
                          std::string(50000 + i, char('a' + i)));
        }
        fs::remove_all(c / "VTemp");
    }
    if (targets.size() > 1)
        fs::remove_all(targets.back());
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
