/*
 * Builds small folder trees on test drives and checks which day folders, drives and calendar days
 * clsFileManager finds in them. FindRecordingRoots hands back roots and folder names as two
 * parallel lists; Joined pairs them into full paths, so that one comparison covers both content
 * and search order. Each test sets up its drives before it creates folders, because the drives
 * object translates the Windows paths to host paths.
 */
#include "ArchiveTestFiles.h"
#include "Viewer/playback/archive/FileManager.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

// Missing parent folders are created too, and a folder that already exists is accepted, so tests
// can list deep paths in any order.
void MakeFolder(const test::TestDrives& drives, const std::string& windowsPath)
{
    std::filesystem::create_directories(drives.HostOf(windowsPath));
}

// Needs a name for each root. Nothing is put between the two parts, so the roots have to end with
// their backslash.
std::vector<std::string> Joined(const std::vector<std::string>& roots, const std::vector<std::string>& names)
{
    std::vector<std::string> joined;
    for (size_t i = 0; i < roots.size(); ++i) {
        joined.push_back(roots[i] + names[i]);
    }
    return joined;
}

TEST(RootDiscovery, ArchiveDataFolderBelowTheBaseFolderComesAlone)
{
    // The second argument is the folder the program runs in. The archive folder is looked for
    // beside it, so E:\Player leads to E:\norvat.
    test::TestDrives drives({{'C', 3}, {'E', 2}}, "E:\\Player");
    MakeFolder(drives, "E:\\norvat\\Data\\20240105");
    MakeFolder(drives, "E:\\norvat\\Data\\20240106");
    // The ordinary root on C: holds the same day and still must not appear, since an archive that
    // has been found ends the search.
    MakeFolder(drives, "C:\\QarnTech\\Qarn\\20240105");
    clsFileManager manager;
    std::vector<std::string> names;
    std::vector<std::string> roots;
    manager.FindRecordingRoots(names, roots, 2024, 1, 5, 0, 0);
    EXPECT_EQ(Joined(roots, names), (std::vector<std::string>{"E:\\norvat\\Data\\20240105"}));
    EXPECT_EQ(manager.ArchiveLayout(), 1);
    EXPECT_EQ(manager.DataFolderSeen(), 1);
}

TEST(RootDiscovery, RecorderAndAddressFoldersOfAnArchive)
{
    test::TestDrives drives({{'C', 3}}, "C:\\Player");
    MakeFolder(drives, "C:\\norvat\\00-1A-2B-3C-4D-5E\\20240105");
    MakeFolder(drives, "C:\\norvat\\192.168.1.20\\20240105");
    clsFileManager manager;
    std::vector<std::string> names;
    std::vector<std::string> roots;
    // Zeros for year, month and day switch the date filter off.
    manager.FindRecordingRoots(names, roots, 0, 0, 0, 0, 0);
    EXPECT_EQ(Joined(roots, names), (std::vector<std::string>{"C:\\norvat\\00-1A-2B-3C-4D-5E\\20240105"}))
        << "address folders are looked at only when no recorder or Data folder has days";
    EXPECT_EQ(manager.DataFolderSeen(), 0);

    // With the recorder's folder gone, the same search has to fall back to the address folder. The
    // lists are emptied so that they show the second search alone.
    std::filesystem::remove_all(drives.HostOf("C:\\norvat\\00-1A-2B-3C-4D-5E"));
    names.clear();
    roots.clear();
    manager.FindRecordingRoots(names, roots, 0, 0, 0, 0, 0);
    EXPECT_EQ(Joined(roots, names), (std::vector<std::string>{"C:\\norvat\\192.168.1.20\\20240105"}));
    EXPECT_EQ(manager.ArchiveLayout(), 1);
}

TEST(RootDiscovery, CopyBelowTheBaseFolderThenDrivesInOrder)
{
    // The number beside each letter is the drive type; 5 makes E: the CD-ROM drive.
    test::TestDrives drives({{'C', 3}, {'D', 3}, {'E', 5}, {'F', 2}}, "D:\\Viewer\\Bin");
    // The two odd names on F: probe the day test within the search: the seven digits of 2024010
    // are left out, while 20240105x is accepted and also matches the date filter for the 5th.
    for (const char* folder : {"D:\\Viewer\\qarn\\20240105", "C:\\QarnTech\\Qarn\\20240105",
                               "D:\\QarnTech\\Qarn\\20240105", "E:\\QarnTech\\Qarn\\20240105",
                               "F:\\QarnTech\\Qarn\\20240105", "F:\\QarnTech\\Qarn\\2024010",
                               "F:\\QarnTech\\Qarn\\20240105x"}) {
        MakeFolder(drives, folder);
    }
    test::WriteBytes(drives.HostOf("F:\\QarnTech\\Qarn\\20240107"), "a file, not a folder");
    clsFileManager manager;
    std::vector<std::string> names;
    std::vector<std::string> roots;
    manager.FindRecordingRoots(names, roots, 2024, 1, 5, 0, 0);
    EXPECT_EQ(Joined(roots, names),
              (std::vector<std::string>{"D:\\Viewer\\qarn\\20240105", "C:\\QarnTech\\Qarn\\20240105",
                                        "D:\\QarnTech\\Qarn\\20240105", "F:\\QarnTech\\Qarn\\20240105",
                                        "F:\\QarnTech\\Qarn\\20240105x"}))
        << "the CD-ROM drive E: is skipped";
    EXPECT_EQ(manager.ArchiveLayout(), 0);

    std::vector<std::string> drivesFound;
    manager.ListDrives(drivesFound, 1, 0);
    EXPECT_EQ(drivesFound, (std::vector<std::string>{"D:"})) << "restricted to the current folder's drive";
    // The list still holds D: from the call before, so the empty result also shows that ListDrives
    // clears what it is given.
    manager.ListDrives(drivesFound, 0, 1);
    EXPECT_TRUE(drivesFound.empty()) << "CD-only: the archive copies below the base folder are the only roots";
}

TEST(RootDiscovery, DateFiltersOfDayFolders)
{
    test::TestDrives drives({{'C', 3}});
    for (const char* day : {"20231231", "20240105", "20240215", "20250101"}) {
        MakeFolder(drives, std::string("C:\\QarnTech\\Qarn\\") + day);
    }
    const std::string root = "C:\\QarnTech\\Qarn\\";
    // A zero widens the filter: {2024, 1, 0} takes every day of January. A month of 13 is out of
    // range and drops the day along with it, so {2024, 13, 5} returns both folders of 2024.
    const struct {
        int year, month, day;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, 0, {"20231231", "20240105", "20240215", "20250101"}},
        {2024, 13, 5, {"20240105", "20240215"}},
        {2024, 1, 0, {"20240105"}},
        {2024, 2, 15, {"20240215"}},
        {2024, 2, 16, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        clsFileManager::ListDayFolders(names, root, c.year, c.month, c.day);
        EXPECT_EQ(names, c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(RootDiscovery, CalendarMarksAndRecordingTest)
{
    test::TestDrives drives({{'C', 3}, {'D', 3}});
    const std::string c5 = "C:\\QarnTech\\Qarn\\20240105\\";
    test::WriteBytes(drives.HostOf(c5 + "09000001.qsf"), "x");
    // An Xml file named like this marks the day as well, and the case of its extension does not
    // matter.
    test::WriteBytes(drives.HostOf("D:\\QarnTech\\Qarn\\20240105\\pos_091500_1.Xml"), "x");
    // A name without a dot listed first must not hide the recordings after it.
    test::WriteBytes(drives.HostOf("C:\\QarnTech\\Qarn\\20240107\\00readme"), "x");
    test::WriteBytes(drives.HostOf("C:\\QarnTech\\Qarn\\20240107\\10000001.QsF"), "x");
    test::WriteBytes(drives.HostOf("C:\\QarnTech\\Qarn\\20240109\\notes.txt"), "x");
    // A folder whose name ends in .qsf is no recording, so the 10th stays unmarked, as does the
    // 9th with its text file.
    MakeFolder(drives, "C:\\QarnTech\\Qarn\\20240110\\sub.qsf");

    clsFileManager manager;
    int flags[31] = {};
    // The result counts day folders over the drives: the 5th on C:, the 5th on D: and the 7th on
    // C: make 3, while only two flags are set.
    EXPECT_EQ(manager.MarkRecordedDays(2024, 1, flags, 0, 0), 3) << "the 5th is on two drives and counts twice";
    for (int d = 1; d <= 31; ++d) {
        EXPECT_EQ(flags[d - 1], d == 5 || d == 7 ? 1 : 0) << d;
    }
}

} // namespace
} // namespace qarn::playback
