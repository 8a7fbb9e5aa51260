/*
 * Checks how EnumerateUsbDrives sorts drives into a letter table, a list of USB disks and a CD
 * letter. Each test builds a Volumes table over temporary folders and passes it with a list of
 * mounts; a drive counts as a USB disk when the table types it as fixed (3) and the mount at its
 * folder is flagged as USB. C stands in each table but is never expected among the results.
 */
#include "Viewer/common/DriveList.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qarn::platform::MountEntry;
using qarn::platform::VolumeOptions;
using qarn::platform::Volumes;

class DriveListTest : public testing::Test {
protected:
    void SetUp() override { m_root = qarn::test::MakeTempFolder("drives"); }

    // A drive table of "L=folder[,type]" entries whose folders exist unless
    // listed as missing.
    Volumes Table(const std::vector<std::string>& entries, const std::string& missing = "")
    {
        // An entry "D,5" becomes "D=<root>/D,5;", and a plain "C" gets no type.
        std::string table;
        for (const std::string& entry : entries) {
            const char letter = entry[0];
            const std::string folder = (m_root / std::string(1, letter)).string();
            // A missing drive still enters the table; only its folder is not created.
            if (missing.find(letter) == std::string::npos)
                std::filesystem::create_directories(folder);
            table += std::string(1, letter) + "=" + folder + entry.substr(1) + ";";
        }
        VolumeOptions options;
        options.home = m_root;
        options.drivesOverride = table;
        // With the environment and discovery switched off, the result depends on the entries above
        // and not on the drives of the machine.
        options.useEnvironment = false;
        options.discover = false;
        return Volumes(options);
    }

    MountEntry UsbMount(char letter) const
    {
        MountEntry mount;
        // Must be the same path that Table gives this letter, since the path is what ties a mount
        // to its drive.
        mount.mountPoint = (m_root / std::string(1, letter)).string();
        mount.usb = true;
        return mount;
    }

    static std::string TableLetters(const CDriveList& list)
    {
        // The first element holds the number of letters and the letters follow from index 1, so an
        // empty table gives an empty string.
        return std::string(reinterpret_cast<const char*>(list.m_driveTable + 1), list.m_driveTable[0]);
    }

    std::filesystem::path m_root;
};

TEST_F(DriveListTest, CdUsbAndNetworkDrivesEnterTheTable)
{
    CDriveList list;
    // The default entry is not a USB mount and must add nothing.
    const std::vector<MountEntry> mounts = {MountEntry{}, UsbMount('E')};
    list.EnumerateUsbDrives(Table({"C", "D,5", "E,3", "F,4"}), mounts);
    EXPECT_EQ(TableLetters(list), "DEF");
    EXPECT_EQ(list.m_strUsbLetter, "E");
    EXPECT_EQ(list.m_usbLetters, std::vector<std::string>{"E"});
    EXPECT_EQ(list.m_strCdLetter, "D");
}

TEST_F(DriveListTest, TheLastUsbDiskIsTheUsbLetter)
{
    CDriveList list;
    list.EnumerateUsbDrives(Table({"C", "E,3", "F,2", "G,3"}), {UsbMount('E'), UsbMount('G')});
    EXPECT_EQ(TableLetters(list), "EFG");
    EXPECT_EQ(list.m_strUsbLetter, "G");
    // The list keeps both disks in order, while the single letter holds just the last one.
    EXPECT_EQ(list.m_usbLetters, (std::vector<std::string>{"E", "G"}));
    EXPECT_TRUE(list.m_strCdLetter.empty());
}

// Only fixed drives are asked for their bus: a removable stick on USB enters
// the table as a removable drive, not as a USB disk.
TEST_F(DriveListTest, RemovableUsbStickIsNotAUsbDisk)
{
    CDriveList list;
    // Both mounts are on USB, so only the types differ: 2 keeps E out of the disks and 3 lets F
    // in.
    list.EnumerateUsbDrives(Table({"C", "E,2", "F,3"}), {UsbMount('E'), UsbMount('F')});
    EXPECT_EQ(TableLetters(list), "EF");
    EXPECT_EQ(list.m_strUsbLetter, "F");
    EXPECT_EQ(list.m_usbLetters, std::vector<std::string>{"F"});
}

// Drives typed from their mounts, as discovery types them: the USB disk that
// says it is not removable is the USB disk, the stick is only in the table.
TEST_F(DriveListTest, DiscoveredUsbDevicesAreTypedByTheirRemovableFlag)
{
    const MountEntry disk = UsbMount('E');
    MountEntry stick = UsbMount('F');
    stick.removable = true;
    // Takes the type from the mount's own Type() instead of a fixed number, so the removable flag
    // alone separates the two drives.
    const auto typed = [](char letter, const MountEntry& mount) {
        return std::string(1, letter) + "," + std::to_string(static_cast<int>(mount.Type()));
    };
    CDriveList list;
    list.EnumerateUsbDrives(Table({"C", typed('E', disk), typed('F', stick)}), {disk, stick});
    EXPECT_EQ(TableLetters(list), "EF");
    EXPECT_EQ(list.m_usbLetters, std::vector<std::string>{"E"});
}

TEST_F(DriveListTest, DrivesWithoutARootAreLeftOut)
{
    CDriveList list;
    // "EF" names two missing folders, E and F. The USB mount for E does not bring it back.
    list.EnumerateUsbDrives(Table({"C", "E,3", "F,4"}, "EF"), {UsbMount('E')});
    EXPECT_EQ(list.m_driveTable[0], 0);
    EXPECT_TRUE(list.m_usbLetters.empty());
}

TEST_F(DriveListTest, BackupRecordStaysEmptyWithoutUsbDisks)
{
    BackupFileSet record;
    // BackupFileSet fills the same fields as the drive list; without a USB disk the CD letter is
    // still set.
    record.EnumerateUsbDrives(Table({"C", "D,5", "F,4"}), {MountEntry{}});
    EXPECT_TRUE(record.m_strUsbLetter.empty());
    EXPECT_TRUE(record.m_usbLetters.empty());
    EXPECT_EQ(record.m_strCdLetter, "D");
}

} // namespace
