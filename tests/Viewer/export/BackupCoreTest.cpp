/*
 * Checks the rules behind backing up and burning recordings: result texts, the choice of burn
 * interface and burner, binary record offsets, copy lists, destination paths, and size and
 * progress arithmetic. Most tests run a table of inputs against a plain function. The day tests
 * instead build a folder tree that stands for four drives, let the selection scan it once in
 * SetUp, and then query cameras, hours and copy lists from that scan. Only the cluster-size test
 * asks the machine's own file system.
 */
#include "Viewer/export/BackupBaseclass.h"
#include "Viewer/export/BackupSelection.h"
#include "Viewer/export/BurnResultText.h"
#include "Viewer/export/ClusterSize.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

TEST(BurnResultTextTable, EveryCodeHasItsText)
{
    struct Case {
        burn::BurnResult code;
        const char* text;
    };
    const Case cases[] = {
        {0xC0000000u, "Success"},
        {0xC0000001u, "Failure"},
        {0xC0000009u, "No Drives found"},
        {0xC000000Bu, "There is no media in the device/burner"},
        {0xC000000Fu, "The drive reported that it is performing a long-running operation, such as finishing a write. "
                      "\nThe drive may be unusable for a long period of time\nMEDIA IS BUSY"},
        {0xC0000031u, "Error was encountered when trying to create data stream for file"},
        {0xC0000046u, "The burn Process aborted successfully."},
        {0xC0000047u, "The performed operation is not supported."},
        {0xC000001Eu, "Unknown Error has occured"},
        {0xC0000024u, "Unknown Error has occured"},
        {0xC0000048u, "Unknown Error has occured"},
        {0u, "Unknown Error has occured"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BurnResultText(c.code), c.text) << std::hex << c.code;
    // Every listed code from 0xC0000000 to 0xC0000047 has a text of its own
    // except the gaps of the table.
    int known = 0;
    // The range holds 72 codes; 59 with a text of their own leaves 13 gaps. The comparison goes
    // through std::string because comparing the pointers would compare addresses.
    for (uint32_t code = 0xC0000000u; code <= 0xC0000047u; ++code)
        known += std::string(BurnResultText(code)) != "Unknown Error has occured";
    EXPECT_EQ(known, 59);
}

// Builds zeroed records with the id in the first four bytes of each. For {3, 5} the 3 is at offset
// 0 and the 5 at kApiInfoSize.
std::vector<uint8_t> ApiRecords(std::initializer_list<int32_t> ids)
{
    std::vector<uint8_t> records(ids.size() * burn::kApiInfoSize, 0);
    size_t i = 0;
    for (int32_t id : ids)
        std::memcpy(records.data() + (i++) * burn::kApiInfoSize, &id, 4);
    return records;
}

TEST(BurnApiChoice, FollowsTheSetUpAndTheDiscCheckRules)
{
    struct Case {
        std::initializer_list<int32_t> ids;
        bool discCheck;
        int32_t chosen;
    };
    // The disc check changes the choice for the same list: {3, 5} gives 3 without it and 5 with
    // it. A single entry is taken either way, and {4, 5, 9} with the check gives 0, an id that is
    // not in the list.
    const Case cases[] = {
        {{7}, false, 7},       {{0, 5}, false, 5},   {{3, 5}, false, 3},   {{0, 5, 9}, false, 0},
        {{4, 5, 9}, false, 4}, {{7}, true, 7},       {{0, 5}, true, 0},    {{3, 5}, true, 5},
        {{4, 5, 9}, true, 0},
    };
    for (const Case& c : cases) {
        const auto records = ApiRecords(c.ids);
        EXPECT_EQ(ChooseBurnApi(records, static_cast<int32_t>(c.ids.size()), c.discCheck), c.chosen);
    }
}

TEST(BurnRecords, LayoutOffsetsAreTheLibrarys)
{
    // The numbers are written out so that a changed field or padding is noticed. They fit
    // together: the destination starts at 260, the two flags at 520 and 524, and four more bytes
    // end the entry at 528.
    EXPECT_EQ(burn::kBurnFileEntrySize, 528u);
    EXPECT_EQ(burn::kBurnDestOffset, 260u);
    EXPECT_EQ(burn::kBurnFolderFlag1Offset, 520u);
    EXPECT_EQ(burn::kBurnFolderFlag2Offset, 524u);
    EXPECT_EQ(burn::kBurnLabelOffset, 20u);
    EXPECT_EQ(burn::kBurnPropertiesSize, 800u);
    EXPECT_EQ(burn::kBurnerRootOffset, 268u);
    EXPECT_EQ(burn::kMediaFreeOffset, 8u);

    CBackupBaseclass base;
    base.m_pBurnerInfo.assign(2 * burn::kBurnerInfoSize, 0);
    // Four bytes are the three characters and the closing null. The second root goes one whole
    // record further on.
    std::memcpy(base.m_pBurnerInfo.data() + 268, "E:\\", 4);
    std::memcpy(base.m_pBurnerInfo.data() + burn::kBurnerInfoSize + 268, "f:\\", 4);
    EXPECT_EQ(base.BurnerRoots(), (std::vector<std::string>{"E:\\", "f:\\"}));
    // The stored root is "f:\", so the match ignores case. An unknown root gives 0, the same
    // answer as a match on the first burner.
    EXPECT_EQ(PickBurner(base, "F:\\", 2), 1);
    EXPECT_EQ(PickBurner(base, "F:\\", 1), 0) << "only the burners of the last set-up are looked at";
    EXPECT_EQ(PickBurner(base, "G:\\", 2), 0);
}

// A day on two drives: C: holds cameras 1 and 3 (index files for some), D:
// camera 3's repeated hour and the logs; E: is removable.
class BackupDayTest : public ::testing::Test {
protected:
    // File names start with hour and minute and end with the camera counted from zero; a d after
    // that marks the repeated hour. So 09300000 is camera 1 at 09:30 and 07000002d is camera 3 in
    // the repeated hour from 07:00.
    void SetUp() override
    {
        root = test::MakeTempFolder("day");
        for (const char* d : {"C", "D", "E", "F"})
            fs::create_directories(root / d);
        const fs::path c = root / "C/QarnTech/Qarn/20240105";
        const fs::path d = root / "D/QarnTech/Qarn/20240105";
        // The last three names must be skipped: two are not numbers, and 09000040 would be camera
        // 41, beyond the limit of 16 given below.
        for (const char* name : {"09000000.qsf", "09000000.inx", "09300000.qsf", "10000000.qsf", "09000002.qsf",
                                 "07000002.qsf", "notes.qsf", "0900abcd.qsf", "09000040.qsf"})
            test::WriteFile(c / name, std::string(100, 'x'));
        for (const char* name : {"07000002d.qsf", "07000002d.inx"})
            test::WriteFile(d / name, std::string(50, 'y'));
        test::WriteFile(root / "D/QarnTech/Log/2024010500.RSF", "rsf0");
        test::WriteFile(root / "D/QarnTech/Log/2024010502.RSF", "rsf2");
        // The same name as on D: but on a later drive, so the copy lists can show which one is
        // taken.
        test::WriteFile(root / "E/QarnTech/Log/2024010502.RSF", "later drive");
        test::WriteFile(root / "D/QarnTech/Log/20240105.Log", "day log");
        platform::VolumeOptions options;
        options.drivesOverride = "C=" + (root / "C").string() + ";D=" + (root / "D").string() + ";E=" +
                                 (root / "E").string() + ",2;F=" + (root / "F").string() + ",5";
        // With the environment and discovery off, only the four folders above count as drives,
        // whatever machine runs the test.
        options.useEnvironment = false;
        options.discover = false;
        volumes = std::make_unique<platform::Volumes>(options);
        selection.RefreshCameras(*volumes, {2024, 1, 5}, 16, "QarnTech\\Qarn");
    }

    fs::path root;
    std::unique_ptr<platform::Volumes> volumes;
    BackupSelection selection;
};

TEST_F(BackupDayTest, CameraAndHourLines)
{
    EXPECT_EQ(selection.CameraLines(), (std::vector<std::string>{"01 Camera", "03 Camera"}))
        << "bad names and camera 41 are skipped";
    // Camera 1 has 09000000, 09300000 and 10000000; the index file is not counted. Camera 3 has
    // two files on C: and the repeated one on D:. A camera without files gives -1, not 0.
    EXPECT_EQ(selection.FileCount(0), 3);
    EXPECT_EQ(selection.FileCount(2), 3);
    EXPECT_EQ(selection.FileCount(1), -1);

    std::vector<int> slots;
    EXPECT_EQ(selection.HourLines({0, 2}, -1, slots),
              (std::vector<std::string>{"07:00   - 07:59", "07:00D - 07:59D", "09:00   - 09:59", "10:00   - 10:59"}));
    // A slot is twice the hour, plus one for the repeated hour: 07:00 is 14, 07:00D is 15, 09:00
    // is 18 and 10:00 is 20.
    EXPECT_EQ(slots, (std::vector<int>{14, 15, 18, 20}));
    // The second argument is the present hour, whose files may still be growing; -1 above leaves
    // no hour out.
    EXPECT_EQ(selection.HourLines({0, 2}, 7, slots),
              (std::vector<std::string>{"09:00   - 09:59", "10:00   - 10:59"}))
        << "today's present hour is absent in both forms";
    EXPECT_EQ(selection.HourLines({0}, -1, slots), (std::vector<std::string>{"09:00   - 09:59", "10:00   - 10:59"}));
    EXPECT_EQ(SlotOfHourLine("07:00D - 07:59D"), 15);
    EXPECT_EQ(SlotOfHourLine("09:00   - 09:59"), 18);
}

TEST_F(BackupDayTest, CopyListOfCamerasAndHours)
{
    // Cameras are given from zero and hours as slots, so this asks for camera 3 in the repeated
    // hour from 07:00. Its plain 07000002.qsf on C: must stay out.
    const CopyList repeated = selection.BuildCopyList(*volumes, {2}, {15}, "F:\\backup\\");
    EXPECT_EQ(repeated.sources,
              (std::vector<std::string>{"d:\\QarnTech\\Qarn\\20240105\\07000002d.qsf",
                                        "d:\\QarnTech\\Qarn\\20240105\\07000002d.inx", "D:\\QarnTech\\Log\\2024010502.RSF",
                                        "D:\\QarnTech\\Log\\20240105.Log"}))
        << "the d line copies only d files, index files come along, logs from the first drive";
    // Entries pair up with the sources by index. The drive is replaced by the destination, and the
    // rest of the path is lower-cased.
    EXPECT_EQ(repeated.destinations,
              (std::vector<std::string>{"F:\\backup\\qarntech\\qarn\\20240105\\07000002d.qsf",
                                        "F:\\backup\\qarntech\\qarn\\20240105\\07000002d.inx",
                                        "F:\\backup\\qarntech\\log\\2024010502.rsf",
                                        "F:\\backup\\qarntech\\log\\20240105.log"}));

    // The list goes camera by camera: recordings in order of time, each followed by its index file
    // if there is one, then that camera's own log. The day log comes once, at the end. Camera 1
    // has nothing at 07:00, which is no error, and its 10:00 file stays out because slot 20 was
    // not asked for.
    const CopyList plain = selection.BuildCopyList(*volumes, {0, 2}, {14, 18}, "E:\\");
    EXPECT_EQ(plain.sources,
              (std::vector<std::string>{"c:\\QarnTech\\Qarn\\20240105\\09000000.qsf",
                                        "c:\\QarnTech\\Qarn\\20240105\\09000000.inx",
                                        "c:\\QarnTech\\Qarn\\20240105\\09300000.qsf", "D:\\QarnTech\\Log\\2024010500.RSF",
                                        "c:\\QarnTech\\Qarn\\20240105\\07000002.qsf",
                                        "c:\\QarnTech\\Qarn\\20240105\\09000002.qsf", "D:\\QarnTech\\Log\\2024010502.RSF",
                                        "D:\\QarnTech\\Log\\20240105.Log"}));
    EXPECT_EQ(plain.destinations[0], "E:\\qarntech\\qarn\\20240105\\09000000.qsf");
}

TEST(BackupDestinationRule, MapsBelowTheDestination)
{
    struct Case {
        const char* source;
        const char* destination;
        const char* mapped;
    };
    // The third row has no closing backslash on the destination and must map like the second. The
    // last row shows that the folder name below the drive is free; only the drive is dropped.
    const Case cases[] = {
        {"C:\\QarnTech\\Qarn\\20240105\\09000000.qsf", "E:\\", "E:\\qarntech\\qarn\\20240105\\09000000.qsf"},
        {"C:\\QarnTech\\Log\\20240105.Log", "F:\\backup\\", "F:\\backup\\qarntech\\log\\20240105.log"},
        {"C:\\QarnTech\\Log\\20240105.Log", "F:\\backup", "F:\\backup\\qarntech\\log\\20240105.log"},
        {"D:\\Rec\\20240105\\09000000.qsf", "E:\\", "E:\\rec\\20240105\\09000000.qsf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupDestination(c.source, c.destination), c.mapped) << c.source;
}

TEST(BackupSizes, ClustersFreeSpaceAndProgressSteps)
{
    // The size is divided by the cluster, one is added and the result multiplied back: 4096 / 4096
    // + 1 = 2 clusters, or 8192. An exact multiple therefore takes one cluster more, while 4095
    // still takes one.
    EXPECT_EQ(AllocatedSize(4096, 4096), 8192);
    EXPECT_EQ(AllocatedSize(4095, 4096), 4096);
    // A cluster size of 0 must not cause a division by zero; the answer is 1. A negative file size
    // gives 0.
    EXPECT_EQ(AllocatedSize(4096, 0), 1);
    EXPECT_EQ(AllocatedSize(-1, 4096), 0);
    // Free space is in units of 1024 bytes: 1,024,000 bytes just fit into 1000, and one byte more
    // does not.
    EXPECT_TRUE(FitsFreeSpace(1000 * 1024, 1000));
    EXPECT_FALSE(FitsFreeSpace(1000 * 1024 + 1, 1000));
    struct Step {
        int64_t thousands;
        int step;
    };
    // The limits belong to the larger step: 100000 still gives 10 and 100001 gives 5, likewise at
    // 300000 and 600000.
    for (const Step& s : {Step{50000, 10}, Step{100000, 10}, Step{100001, 5}, Step{300000, 5}, Step{300001, 2},
                          Step{600000, 2}, Step{600001, 1}})
        EXPECT_EQ(ProgressStep(s.thousands), s.step) << s.thousands;
}

TEST(ClusterSizeTest, SetPathTakesOnlyDriveRootedPaths)
{
    struct Case {
        const char* path;
        bool taken;
    };
    CClusterSize cluster;
    EXPECT_EQ(cluster.GetClusterSize(), 0) << "no path";
    // A path is taken if it begins with a letter, a colon and a backslash. A bare drive, a digit,
    // a share and a forward slash are refused.
    for (const Case& c : {Case{"C:", false}, Case{"1:\\x", false}, Case{"\\\\server\\share", false},
                          Case{"C:/backup", false}, Case{"C:\\backup", true}, Case{"C:\\", true}}) {
        // A new object for each path, because a refused path keeps the earlier one and Path()
        // would then not be empty.
        CClusterSize probe;
        EXPECT_EQ(probe.SetPath(c.path), c.taken) << c.path;
        EXPECT_EQ(probe.Path(), c.taken ? c.path : "");
    }
    ASSERT_TRUE(cluster.SetPath("C:\\backup"));
    EXPECT_FALSE(cluster.SetPath("C:"));
    EXPECT_EQ(cluster.Path(), "C:\\backup") << "a refused path leaves the old one";
    CClusterSize root;
    root.SetPath("C:\\");
    // The real size depends on the machine's drive, so only a positive answer is asked for.
    EXPECT_GT(root.GetClusterSize(), 0);
}

} // namespace
} // namespace qarn::exporting
