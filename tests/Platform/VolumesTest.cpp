/*
 * Checks how Windows-style paths, drive letters and drive types map onto host folders, in both
 * directions. Each fixture test lays out real files in temporary folders first, then builds a
 * Volumes from explicit options, so the drive table comes from the test and not from the machine.
 * The mount tests extend the fixture with an invented mountinfo file and device tree. The program
 * folder is process-wide state beside the Volumes object, so it is set before and cleared after
 * each fixture test. The last test differs: it uses the shared instance and the environment
 * prepared for the whole run.
 */
#include "Platform/Volumes.h"
#include "Platform/Folders.h"
#include "Platform/Profile.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using qarn::test::MakeTempFolder;
using qarn::test::ReadFile;
using qarn::test::WriteFile;

namespace {

class VolumesTest : public testing::Test {
protected:
    void SetUp() override
    {
        home = MakeTempFolder("volumes");
        c = home / "C";
        fs::create_directories(c / "QarnTech" / "Qarn" / "20240105");
        bin = MakeTempFolder("bin");
        SetProgramFolder(bin);
    }
    void TearDown() override
    {
        // Both settings outlive the fixture object; left in place, they would carry this test's
        // temporary folder into the next one.
        SetProgramFolder({});
        SetProgramWindowsFolder({});
    }

    // Takes the drive table as text, with entries parted by semicolons, as in C=/path;E=/path,2.
    // The current folder is given as a host path, and it reads back as C:\QarnTech once C is
    // mapped to c.
    VolumeOptions Options(std::string drives) const
    {
        VolumeOptions o;
        o.home = home;
        o.drivesOverride = std::move(drives);
        o.useEnvironment = false;
        o.currentFolder = c / "QarnTech";
        return o;
    }

    // c is the host side of drive C. bin lies outside it, yet the tests see its content at
    // C:\QarnTech\Bin.
    fs::path home, c, bin;
};

std::vector<std::string> Names(const std::vector<FolderEntry>& entries)
{
    // Keeps the order of the listing, so comparing the result checks the sorting as well as the
    // content.
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name);
    }
    return names;
}

TEST_F(VolumesTest, WindowsPathOpensTheHostFileWhateverItsCase)
{
    const fs::path file = c / "QarnTech" / "Qarn" / "20240105" / "09000003.qsf";
    ASSERT_TRUE(WriteFile(file, "QSF"));
    Volumes volumes(Options("C=" + c.string()));

    // The expected value is the spelling on disk, not the one asked for, because the host file
    // system may tell upper from lower case.
    EXPECT_EQ(volumes.ResolvePath("C:\\QARNTECH\\qarn\\20240105\\09000003.QSF"), file);
    // Forward slashes count as separators, and a run of separators counts as one.
    EXPECT_EQ(volumes.ResolvePath("c:/QarnTech//Qarn\\\\20240105/09000003.qsf"), file);
    // No folder x exists, so x\.. has to cancel out by name; walking the host folders would fail
    // at x.
    EXPECT_EQ(volumes.ResolvePath("C:\\QarnTech\\Qarn\\.\\x\\..\\20240105\\09000003.qsf"), file);
    EXPECT_TRUE(volumes.FileExists("C:\\QARNTECH\\QARN\\20240105\\09000003.QSF"));
    EXPECT_TRUE(volumes.FolderExists("C:\\qarntech\\QARN\\20240105\\"));
    // A file that does not exist yet keeps the matched folders and its own name.
    EXPECT_EQ(
        volumes.ResolvePath("C:\\QARNTECH\\QARN\\20240105\\New.QSF"), c / "QarnTech" / "Qarn" / "20240105" / "New.QSF");
    // From the first part without a match on, names are kept as given: QarnTech is matched, then
    // NewDir and a.txt are appended unchanged.
    EXPECT_EQ(volumes.ResolvePath("C:\\QarnTech\\NewDir\\a.txt"), c / "QarnTech" / "NewDir" / "a.txt");
    // Relative to the current folder (C:\QarnTech), and to the current drive's root.
    EXPECT_EQ(volumes.CurrentFolder(), "C:\\QarnTech");
    EXPECT_EQ(volumes.ResolvePath("qarn\\20240105\\09000003.qsf"), file);
    EXPECT_EQ(volumes.ResolvePath("\\QarnTech\\Qarn"), c / "QarnTech" / "Qarn");
    // A letter without a backslash is relative to the current folder of that drive, so C:Qarn
    // means C:\QarnTech\Qarn and not C:\Qarn.
    EXPECT_EQ(volumes.ResolvePath("C:Qarn"), c / "QarnTech" / "Qarn");
    // Network paths and the empty path give no result at all, not a guess at some host path.
    EXPECT_FALSE(volumes.ResolvePath("\\\\server\\share\\x"));
    EXPECT_FALSE(volumes.ResolvePath(""));
}

TEST_F(VolumesTest, ExactNameWinsOverACaseInsensitiveMatch)
{
    // This needs a host file system that tells case apart; otherwise the three calls would all
    // name one folder.
    fs::create_directories(c / "Data");
    fs::create_directories(c / "DATA");
    fs::create_directories(c / "data");
    Volumes volumes(Options("C=" + c.string()));
    EXPECT_EQ(volumes.ResolvePath("C:\\Data"), c / "Data");
    EXPECT_EQ(volumes.ResolvePath("C:\\data"), c / "data");
    // No exact match here, and all three names upper-case to DATA, so bytes decide: DATA comes
    // before Data ('A' 0x41 < 'a' 0x61), and both come before data ('D' 0x44 < 'd' 0x64).
    EXPECT_EQ(volumes.ResolvePath("C:\\dAtA"), c / "DATA"); // first in upper-cased, then byte order
}

TEST_F(VolumesTest, ListingIsSortedAsWindowsSortsIt)
{
    const fs::path day = c / "QarnTech" / "Qarn" / "20240105";
    // The last two names are a lock and a temporary file, which listings must hide. The names
    // x.txt and noext exist to be left out by the *.qsf pattern.
    for (const char* name : { "b.qsf", "_u.qsf", "10000001.qsf", "09000003.qsf", "0800000a.QSF", "A.qsf", "x.txt",
             "noext", ".09000003.qsf.qarnlock", ".x.qarntmp.abcdefgh" }) {
        ASSERT_TRUE(WriteFile(day / name, "x"));
    }
    // A folder whose name fits the pattern, to show that folders are matched and sorted among the
    // files.
    fs::create_directories(day / "Sub.qsf");
    Volumes volumes(Options("C=" + c.string()));

    const auto entries = volumes.ListFolder("C:\\QARNTECH\\QARN\\20240105\\*.qsf");
    // Upper-cased order puts "B.QSF" before "_U.QSF" ('B' 0x42 < '_' 0x5F < 'b' 0x62).
    EXPECT_EQ(Names(entries),
        (std::vector<std::string> {
            "0800000a.QSF", "09000003.qsf", "10000001.qsf", "A.qsf", "b.qsf", "Sub.qsf", "_u.qsf" }));
    EXPECT_TRUE(entries[5].isFolder);
    EXPECT_FALSE(entries[0].isFolder);
    // Each file was written with the single byte "x".
    EXPECT_EQ(entries[0].size, 1u);

    // Each question mark stands for one character: 09, then 00, then 0003. Neither 0800000a nor
    // 10000001 fits.
    EXPECT_EQ(Names(volumes.ListFolder("C:\\QarnTech\\Qarn\\20240105\\09??0003.*")),
        (std::vector<std::string> { "09000003.qsf" }));
    // A pattern ending in a dot picks names without an extension.
    EXPECT_EQ(Names(volumes.ListFolder("C:\\QarnTech\\Qarn\\20240105\\*.")), (std::vector<std::string> { "noext" }));
    // Eight visible files and the folder Sub.qsf make nine.
    EXPECT_EQ(volumes.ListFolder("C:\\QarnTech\\Qarn\\20240105\\*.*").size(), 9u); // helpers hidden, no "." / ".."
    // The wildcard applies to the last part of the path, so this returns the day folder itself and
    // not what it holds.
    EXPECT_EQ(Names(volumes.ListFolder("C:\\QarnTech\\Qarn\\2024*")), (std::vector<std::string> { "20240105" }));
    // A missing folder gives an empty list, the same as a folder without matches.
    EXPECT_TRUE(volumes.ListFolder("C:\\QarnTech\\Missing\\*").empty());
}

TEST(Wildcards, FollowWindowsRules)
{
    EXPECT_TRUE(MatchesWildcard("*.qsf", "09000003.QSF"));
    EXPECT_TRUE(MatchesWildcard("*", ""));
    EXPECT_TRUE(MatchesWildcard("*.*", "noext"));
    // The first star takes XX and the second takes YYb, which leaves the final c to match. In the
    // next case the name goes on to d after that c, so nothing fits.
    EXPECT_TRUE(MatchesWildcard("a*b*c", "aXXbYYbc"));
    EXPECT_FALSE(MatchesWildcard("a*b*c", "aXXbYYbcd"));
    EXPECT_TRUE(MatchesWildcard("????", "abcd"));
    // A question mark needs a character to stand for; three letters cannot fill four marks.
    EXPECT_FALSE(MatchesWildcard("????", "abc"));
    // The whole name has to match, so .qsf in the middle is not enough.
    EXPECT_FALSE(MatchesWildcard("*.qsf", "a.qsf.bak"));
    EXPECT_TRUE(MatchesWildcard("*.", "README"));
    EXPECT_FALSE(MatchesWildcard("*.", "a.txt"));
}

TEST(Wildcards, AFinalDotStarAlsoMatchesTheEndOfTheName)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        { "readme.*", "README", true },
        { "readme.*", "readme.txt", true },
        { "readme.*", "readmes", false },
        { "2024*.*", "20240105", true },
        { "0900????.*", "09000003", true },
        { "0900????.*", "0900003", false },
        { "a.b.*", "a.b", true },
        { "a.b.*", "a.bc", false },
        { "*.*", "", true },
    };
    for (const auto& c : cases) {
        // The pattern and the name go into the failure text, since all rows share this one line.
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST_F(VolumesTest, UnmappedLetterHasNoRoot)
{
    const fs::path usb = MakeTempFolder("usb");
    const fs::path dvd = MakeTempFolder("dvd");
    // An entry is a letter and a folder, then optionally a type number and a burner device. Here 2
    // gives a removable drive, 5 a CD-ROM and no number a fixed one. The letter may be lower case.
    // The entry without an equals sign adds no drive and does not spoil the others.
    Volumes volumes(Options("C=" + c.string() + ";e=" + usb.string() + ",2;F=" + dvd.string() + ",5,/dev/sr0;"
        + "G=" + (home / "gone").string() + ",4;X=relative/y,9;junk"));
    EXPECT_EQ(volumes.GetDriveType("Q:\\"), DriveType::NoRootDir);
    // On an unmapped letter each query has its own empty answer: no path, no entries, no space
    // figures.
    EXPECT_FALSE(volumes.ResolvePath("Q:\\QarnTech"));
    EXPECT_TRUE(volumes.ListFolder("Q:\\*").empty());
    EXPECT_FALSE(volumes.FreeSpace("Q:\\"));
    EXPECT_EQ(volumes.GetDriveType("X:\\"), DriveType::NoRootDir); // type 9 is refused
    EXPECT_EQ(volumes.GetDriveType("G:\\"), DriveType::NoRootDir); // network drive whose folder is gone
    EXPECT_EQ(volumes.GetDriveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(volumes.GetDriveType("c:"), DriveType::Fixed);
    EXPECT_EQ(volumes.GetDriveType("C:\\QarnTech"), DriveType::NoRootDir); // not a root
    EXPECT_EQ(volumes.GetDriveType("E:\\"), DriveType::Removable);
    EXPECT_EQ(volumes.GetDriveType("F:/"), DriveType::CdRom);
    EXPECT_EQ(volumes.GetDrive('f')->burner, "/dev/sr0");
    // The current folder is C:\QarnTech, so the empty path asks about C.
    EXPECT_EQ(volumes.GetDriveType(""), DriveType::Fixed); // the current folder's drive
    // Bit 0 stands for A, so C, E, F and G set bits 2, 4, 5 and 6. G keeps its bit although its
    // folder is gone and its type is NoRootDir; the refused X gets none.
    EXPECT_EQ(volumes.LogicalDrives(), (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6));

    const auto space = volumes.FreeSpace("C:\\");
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    // The two may differ, because quotas and reserved blocks can keep a caller from using all the
    // free space.
    EXPECT_LE(space->freeBytesToCaller, space->totalFreeBytes);
}

TEST_F(VolumesTest, DriveTableFromDrivesIniWithDefaultC)
{
    const fs::path share = MakeTempFolder("share");
    // Only the [Drives] section counts, so D stays unmapped. The blanks around the key, the path
    // and the type have to be trimmed for E to match. H gives no type and so becomes fixed.
    ASSERT_TRUE(WriteFile(home / "drives.ini",
        "; drive table\n[Other]\nD=/nowhere\n[Drives]\n e = " + share.string() + " , 4 \nH=media\n"));
    // Built without Options, whose drive list would take the place of drives.ini. Discovery is off
    // so that mounts of the real machine cannot add letters.
    VolumeOptions o;
    o.home = home;
    o.useEnvironment = false;
    o.discover = false;
    Volumes volumes(o);
    const auto drives = volumes.Drives();
    // C is not in the file; it is added by default as the folder C under home, which makes three
    // with E and H.
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].root, home / "C");
    EXPECT_EQ(drives[1].letter, 'E');
    EXPECT_EQ(drives[1].root, share);
    EXPECT_EQ(drives[1].type, DriveType::Remote);
    EXPECT_EQ(drives[2].letter, 'H');
    EXPECT_EQ(drives[2].root, home / "media"); // relative to $QARN_HOME
    EXPECT_EQ(drives[2].type, DriveType::Fixed);
}

TEST_F(VolumesTest, HostPathsMapBackToDriveLetters)
{
    const fs::path usb = MakeTempFolder("usb");
    fs::create_directories(usb / "QarnTech");
    Volumes volumes(Options("C=" + c.string() + ";E=" + usb.string() + ",2"));
    EXPECT_EQ(volumes.ToWindowsPath(c / "QarnTech" / "Qarn" / "20240105"), "C:\\QarnTech\\Qarn\\20240105");
    // A drive root keeps its closing backslash; other folders have none.
    EXPECT_EQ(volumes.ToWindowsPath(c), "C:\\");
    EXPECT_EQ(volumes.ToWindowsPath(usb / "QarnTech"), "E:\\QarnTech");
    // bin is under no mapped root, but as the program folder it still has a Windows name.
    EXPECT_EQ(volumes.ToWindowsPath(bin / "Skins"), "C:\\QarnTech\\Bin\\Skins");
    EXPECT_FALSE(volumes.ToWindowsPath("/definitely/not/mapped"));

    // No folder has been chosen on E yet, so the bare letter leads to its root.
    EXPECT_TRUE(volumes.SetCurrentFolder("e:"));
    EXPECT_EQ(volumes.CurrentFolder(), "E:\\");
    EXPECT_EQ(volumes.ResolvePath("QarnTech"), usb / "QarnTech");
    // A failed change must leave the current folder as it was, which the next line checks.
    EXPECT_FALSE(volumes.SetCurrentFolder("E:\\Missing"));
    EXPECT_EQ(volumes.CurrentFolder(), "E:\\");

    // A current folder that no drive holds stands for the program folder.
    VolumeOptions o = Options("C=" + c.string());
    o.currentFolder = "/definitely/not/mapped";
    EXPECT_EQ(Volumes(o).CurrentFolder(), "C:\\QarnTech\\Bin");
}

TEST_F(VolumesTest, ProgramFolderReadsWritableLayerFirstAndCopiesUpOnWrite)
{
    // Two layers share the name C:\QarnTech\Bin: the shipped files in bin, and a writable folder
    // under drive C that is looked at first.
    ASSERT_TRUE(WriteFile(bin / "viewer.ini", "[QarnViewer]\nCDSearch=0\nDisableSaveAsMPEG=1\n"));
    ASSERT_TRUE(WriteFile(bin / "Skins" / "USA.xml", "<skin/>"));
    ASSERT_TRUE(WriteFile(bin / "only-shipped.txt", "shipped"));
    Volumes volumes(Options("C=" + c.string()));
    const fs::path writable = c / "QarnTech" / "Bin";

    // Nothing written yet: reads come from the real program folder.
    EXPECT_EQ(volumes.ResolvePath("C:\\QarnTech\\Bin\\Viewer.ini"), bin / "viewer.ini");
    EXPECT_EQ(volumes.ResolvePath("c:\\qarntech\\bin\\skins\\usa.XML"), bin / "Skins" / "USA.xml");
    EXPECT_TRUE(volumes.FolderExists("C:\\QarnTech\\Bin"));
    // SetUp creates only Qarn under this folder; Bin shows up because the program folder is placed
    // there.
    EXPECT_EQ(Names(volumes.ListFolder("C:\\QarnTech\\*")), (std::vector<std::string> { "Bin", "Qarn" }));

    // Writing goes to the writable layer, which starts as a copy.
    const auto target = volumes.ResolvePath("C:\\QarnTech\\Bin\\viewer.ini", Access::Write);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, writable / "viewer.ini");
    // The copy has to be in place before this write. Otherwise the new file would hold CDSearch
    // alone and, being read first, would hide the shipped DisableSaveAsMPEG.
    ASSERT_TRUE(WritePrivateProfileString("QarnViewer", "CDSearch", "1", *target));
    const auto read = volumes.ResolvePath("C:\\QarnTech\\Bin\\viewer.ini");
    EXPECT_EQ(*read, writable / "viewer.ini");
    EXPECT_EQ(profile::Read(*read, "QarnViewer", "CDSearch"), "1");
    EXPECT_EQ(profile::Read(*read, "QarnViewer", "DisableSaveAsMPEG"), "1"); // siblings kept
    EXPECT_EQ(ReadFile(bin / "viewer.ini"), "[QarnViewer]\nCDSearch=0\nDisableSaveAsMPEG=1\n"); // shipped untouched

    // A new file lands in the writable layer; listings merge both layers.
    EXPECT_EQ(volumes.ResolvePath("C:\\QarnTech\\Bin\\QarnUser.ini", Access::Write), writable / "QarnUser.ini");
    ASSERT_TRUE(WriteFile(writable / "QarnUser.ini", "[x]\n"));
    // viewer.ini is now in both layers but must be listed once. The order is again by upper-cased
    // name, so only-shipped.txt comes before QarnUser.ini.
    EXPECT_EQ(Names(volumes.ListFolder("C:\\QarnTech\\Bin\\*")),
        (std::vector<std::string> { "only-shipped.txt", "QarnUser.ini", "Skins", "viewer.ini" }));
    EXPECT_EQ(volumes.ResolvePath("C:\\QarnTech\\Bin\\only-shipped.txt"), bin / "only-shipped.txt");
    // A file in the writable layer maps back to the same Windows name as its shipped original.
    EXPECT_EQ(volumes.ToWindowsPath(writable / "viewer.ini"), "C:\\QarnTech\\Bin\\viewer.ini");
}

// ---- Mount discovery over a fixture mountinfo and sysfs tree ------------------------

void Link(const fs::path& sysfs, const std::string& dev, const std::string& device)
{
    fs::create_directories(sysfs / device);
    fs::create_directories(sysfs / "dev" / "block");
    // In sysfs a block device is found by its major:minor number under dev/block, through a link
    // to its device folder. The target is relative to dev/block, hence two levels up:
    // dev/block/8:17 leads to ../../devices/.../sdb/sdb1.
    fs::create_symlink("../../" + device, sysfs / "dev" / "block" / dev);
}

// Adds a device tree with five block devices and a mount table that refers to them by number. The
// numbers in the two must agree, or a mount loses its device properties.
class MountFixture : public VolumesTest {
protected:
    void SetUp() override
    {
        // The base fixture must run first: the discovery test uses its home and c folders.
        VolumesTest::SetUp();
        sysfs = MakeTempFolder("sysfs");
        // The usb2 part of this path is the only sign in the tree that the disk is on USB.
        const std::string usbDisk
            = "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
        Link(sysfs, "8:17", usbDisk + "/sdb1");
        // Marks sdb1 as a partition. The removable flag is stored one level up, with the whole
        // disk, so a reader must climb from the partition to find it.
        WriteFile(sysfs / usbDisk / "sdb1" / "partition", "1\n");
        WriteFile(sysfs / usbDisk / "removable", "0\n"); // a USB disk that says it is not removable
        const std::string usbStick
            = "devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0/block/sde";
        Link(sysfs, "8:65", usbStick + "/sde1");
        WriteFile(sysfs / usbStick / "sde1" / "partition", "1\n");
        WriteFile(sysfs / usbStick / "removable", "1\n");
        const std::string sata = "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdc";
        Link(sysfs, "8:33", sata + "/sdc1");
        WriteFile(sysfs / sata / "sdc1" / "partition", "1\n");
        WriteFile(sysfs / sata / "removable", "0\n");
        const std::string optical = "devices/pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0/block/sr0";
        Link(sysfs, "11:0", optical);
        WriteFile(sysfs / optical / "removable", "1\n");
        // The card is mounted as a whole device, so it has no partition file and its removable
        // flag lies in its own folder.
        const std::string card = "devices/pci0000:00/0000:00:1c.0/mmc_host/mmc0/block/sdd";
        Link(sysfs, "8:48", card);
        WriteFile(sysfs / card / "removable", "1\n");

        mountInfo = MakeTempFolder("proc") / "mountinfo";
        // The third field is the device number, the fourth the mounted folder within the file
        // system, the fifth the mount point. The type and source follow a lone dash. The optional
        // fields before that dash vary, from none for /home/user/remote to two for /mnt/nfs, so
        // the dash must be searched for and not counted to.
        WriteFile(mountInfo,
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
            "24 22 8:2 / /boot/efi rw shared:6 - vfat /dev/sda2 rw\n"
            "30 22 8:17 / /media/user/USBSTICK rw,nosuid shared:10 - vfat /dev/sdb1 rw,uid=1000\n"
            "31 22 11:0 / /media/user/DVD\\040DISC ro shared:11 - iso9660 /dev/sr0 ro\n"
            "32 22 0:50 / /mnt/share rw shared:12 - cifs //server/share rw,vers=3.0\n"
            "33 22 0:51 / /mnt/nfs rw shared:13 master:2 - nfs4 server:/export rw\n"
            "34 22 8:33 / /mnt/data rw shared:14 - ext4 /dev/sdc1 rw\n"
            "35 22 8:17 /sub /home/user/bound rw shared:10 - vfat /dev/sdb1 rw\n"
            "36 22 8:48 / /media/card rw shared:15 - exfat /dev/sdd rw\n"
            "37 22 0:52 / /home/user/remote rw - fuse.sshfs user@host:/ rw\n"
            "38 22 8:65 / /media/user/STICK rw,nosuid shared:16 - vfat /dev/sde1 rw\n"
            "garbage line\n");
    }
    fs::path sysfs, mountInfo;
};

TEST_F(MountFixture, MountInfoIsReadAndClassified)
{
    const auto mounts = ReadMountInfo(mountInfo, sysfs);
    // Thirteen lines go in; the garbage line is dropped. The others keep their order, so index 3
    // is the line starting with 30 and index 11 the one starting with 38.
    ASSERT_EQ(mounts.size(), 12u);
    EXPECT_EQ(mounts[3].mountPoint, "/media/user/USBSTICK");
    EXPECT_TRUE(mounts[3].usb);
    EXPECT_FALSE(mounts[3].removable);
    EXPECT_EQ(mounts[3].Type(), DriveType::Fixed); // a USB disk is typed by its removable flag, as the system does
    EXPECT_EQ(mounts[11].mountPoint, "/media/user/STICK");
    EXPECT_TRUE(mounts[11].usb);
    EXPECT_TRUE(mounts[11].removable);
    EXPECT_EQ(mounts[11].Type(), DriveType::Removable);
    // The table writes a space as \040, octal for 32, and reading has to turn it back.
    EXPECT_EQ(mounts[4].mountPoint, "/media/user/DVD DISC");
    EXPECT_TRUE(mounts[4].optical);
    EXPECT_EQ(mounts[4].Type(), DriveType::CdRom);
    // Network mounts have no entry in the device tree; their file system type alone makes them
    // remote.
    EXPECT_EQ(mounts[5].Type(), DriveType::Remote);
    EXPECT_EQ(mounts[6].fsType, "nfs4");
    EXPECT_EQ(mounts[6].Type(), DriveType::Remote);
    EXPECT_EQ(mounts[7].Type(), DriveType::Fixed); // SATA disk
    EXPECT_EQ(mounts[9].Type(), DriveType::Removable); // card reader: removable flag
}

TEST_F(MountFixture, DiscoveredMountsTakeFreeLettersFromD)
{
    const fs::path share = MakeTempFolder("e-drive");
    // Takes E before discovery runs, so the mounts found must go from D straight to F.
    ASSERT_TRUE(WriteFile(home / "drives.ini", "[Drives]\nE=" + share.string() + ",4\n"));
    VolumeOptions o;
    o.home = home;
    o.useEnvironment = false;
    o.mountInfo = mountInfo;
    o.sysfs = sysfs;
    Volumes volumes(o);

    struct Expected {
        char letter;
        std::string root;
        DriveType type;
        std::string burner;
    };
    // Letters go out in order of mount point, from /home/user/remote at D to /mnt/share at K. The
    // system mounts, the SATA disk at /mnt/data and the bound subfolder at /home/user/bound get
    // none.
    const std::vector<Expected> expected = {
        { 'C', (home / "C").string(), DriveType::Fixed, "" },
        { 'D', "/home/user/remote", DriveType::Remote, "" },
        { 'E', share.string(), DriveType::Remote, "" },
        { 'F', "/media/card", DriveType::Removable, "" },
        { 'G', "/media/user/DVD DISC", DriveType::CdRom, "/dev/sr0" },
        { 'H', "/media/user/STICK", DriveType::Removable, "" },
        { 'I', "/media/user/USBSTICK", DriveType::Fixed, "" }, // on USB: a letter, typed fixed
        { 'J', "/mnt/nfs", DriveType::Remote, "" },
        { 'K', "/mnt/share", DriveType::Remote, "" },
    };
    const auto drives = volumes.Drives();
    ASSERT_EQ(drives.size(), expected.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(drives[i].letter);
        EXPECT_EQ(drives[i].letter, expected[i].letter);
        EXPECT_EQ(drives[i].root, fs::path(expected[i].root));
        EXPECT_EQ(drives[i].type, expected[i].type);
        EXPECT_EQ(drives[i].burner, expected[i].burner);
        // C comes from the default and E from drives.ini; the rest were found by discovery.
        EXPECT_EQ(drives[i].discovered, expected[i].letter != 'C' && expected[i].letter != 'E');
    }

    // QARN_DRIVES turns discovery off.
    o.drivesOverride = "C=" + c.string();
    // The override sets drives.ini aside as well: E is gone and C alone is left.
    EXPECT_EQ(Volumes(o).Drives().size(), 1u);
}

TEST(VolumesEnvironment, InstanceReadsQarnDrives)
{
    // The test main points QARN_DRIVES at C: only.
    const auto drives = Volumes::Instance().Drives();
    // Stops the test on a wrong count, since the next lines index the first drive.
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].root, QarnHome() / "C");
}

} // namespace
