/*
 * Checks the pieces of an about box: memory figures parsed from meminfo text, the list of memory
 * and drive lines, and the version line. Parsing is fed literal text, and the list gets made-up
 * memory figures and a drive map over temporary folders, so the expected lines don't depend on the
 * machine. The version is tried first from values passed in, then from the registry store that
 * StoredVersion reads.
 */
#include "Viewer/shell/core/AboutInfo.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/common/RegistryMain.h"
#include "Viewer/lang/StringTable.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

TEST(AboutInfo, MeminfoInWholeMebibytes)
{
    // MemAvailable wins over MemFree when both are present: the free figure is 5242879 kB, not 123
    // kB. The kB values become bytes by a factor of 1024.
    const auto figures = ParseMeminfo("MemTotal:        8046592 kB\nMemFree:          123 kB\n"
                                      "MemAvailable:    5242879 kB\nBuffers: 1 kB\n");
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->totalBytes, 8046592ull * 1024);
    EXPECT_EQ(figures->freeBytes, 5242879ull * 1024);
    // Without a MemAvailable line the free figure falls back to MemFree.
    EXPECT_EQ(ParseMeminfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n")->freeBytes, 1024u * 1024);
    // A key has to match whole; a longer name that begins with MemTotal gives no total, and the
    // parse fails.
    EXPECT_FALSE(ParseMeminfo("MemTotalX: 1 kB\nMemFree: 1 kB\n"));
    EXPECT_FALSE(ParseMeminfo(""));
    EXPECT_TRUE(ReadMemory());
}

TEST(AboutInfo, ListShowsMemoryAndFixedDrivesOnly)
{
    const fs::path root = test::MakeTempFolder("about");
    for (const char* d : {"B", "C", "D", "E", "Y", "Z"})
        fs::create_directories(root / d);
    platform::VolumeOptions options;
    options.home = root;
    // An entry is letter=folder with an optional drive type after a comma. Type 2 on E does not
    // keep it out of the list, while F fails on its folder although its type is given.
    options.drivesOverride = "B=" + (root / "B").string() + ";C=" + (root / "C").string() + ";D=" +
                             (root / "D").string() + ",5;E=" + (root / "E").string() + ",2;F=" +
                             (root / "missing").string() + ",3;R=" + (root / "C").string() + ",6;Y=" +
                             (root / "Y").string() + ";Z=" + (root / "Z").string();
    options.useEnvironment = false;
    options.discover = false;
    const platform::Volumes volumes(options);
    const lang::StringTable strings = lang::StringTable::Load(test::BinFolder() / "lang", "usa");

    // Both figures sit beside a whole mebibyte to show that the division rounds down: 3 GiB + 1023
    // bytes gives 3072, and 1536 MiB less one byte gives 1535.
    const MemoryFigures memory{3ull * 1024 * 1024 * 1024 + 1023, 1536ull * 1024 * 1024 - 1};
    const std::vector<std::string> lines = AboutListLines(memory, volumes, strings);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "System memory (Free/Total) :");
    EXPECT_EQ(lines[1], "    1535 MB / 3072 MB");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Hard disk space (Free/Total) :");
    std::vector<std::string> drives;
    // Drive lines start after the two headings, the memory line and the blank line. Seven
    // characters cover the indent, letter, colon and space, leaving out sizes that vary with the
    // host disk.
    for (size_t i = 4; i < lines.size(); ++i)
        drives.push_back(lines[i].substr(0, 7));
    // No CD-ROM (D), RAM disk (R), missing folder (F) nor Z.
    EXPECT_EQ(drives, (std::vector<std::string>{"    B: ", "    C: ", "    E: ", "    Y: "}));
    EXPECT_NE(lines[5].find(" MB / "), std::string::npos);
}

TEST(AboutInfo, VersionLineAndProgramName)
{
    std::tm may12{};
    may12.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 4 is May and the line ends in 0512, month then day. A stored
    // version replaces the whole number and the date suffix.
    may12.tm_mon = 4;
    may12.tm_mday = 12;
    may12.tm_hour = 12;
    const std::time_t programTime = std::mktime(&may12);
    EXPECT_EQ(VersionLine("Version 3.0", std::nullopt, programTime), "Version 3.0.0512");
    EXPECT_EQ(VersionLine("Version 3.0", std::string("3.1.7"), programTime), "Version 3.1.7");
    EXPECT_EQ(GetExeBaseName("C:\\QarnTech\\Bin\\QarnViewer.exe"), "QarnViewer");
    EXPECT_EQ(GetExeBaseName("/opt/qarn/bin/QarnViewer"), "QarnViewer");
    EXPECT_EQ(GetExeBaseName("QarnViewer.EXE"), "QarnViewer");
    EXPECT_EQ(GetExeBaseName("Viewer.bin"), "Viewer.bin");

    // Has to run before the write below, since it shows what an absent value gives.
    EXPECT_EQ(StoredVersion("QarnViewer"), std::nullopt);
    CRegistryMain machine(CRegistryMain::Root::LocalMachine);
    ASSERT_EQ(machine.WriteStringValue("Software\\QarnTech\\QarnViewer\\Version", "Version", "3.1.7"), 1);
    EXPECT_EQ(StoredVersion("QarnViewer"), "3.1.7");
}

} // namespace
} // namespace qarn::shell
