/*
 * Checks how the starting CD search flag is chosen and how a running process is found by name. The
 * first test walks a table of cases through the program folder, the stored probe text and a lock
 * file; these outlive a case, so each pass sets all three before asking for the flag. The second
 * builds a small process table on disk and hands it to the lookup, so the answers don't depend on
 * what the machine runs.
 */
#include "ArchiveTestFiles.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Viewer/playback/archive/ArchiveSettings.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

// CD-ROM drives only while no recorder runs and the program itself runs from
// a disc; every drive otherwise.
TEST(ArchiveSettings, CdSearchFollowsTheRecorderProbeAndTheProgramDrive)
{
    test::TestDrives drives({{'C', 3}, {'E', 5}});
    platform::KeyStore user(platform::Hive::CurrentUser);
    const auto lockFile = drives.Host('C') / "recorder.lock";
    // An empty probe leaves the choice to the program's drive; the other rows stay on E, so only
    // the probe can turn the flag to 0.
    const struct {
        const char* name;
        char programDrive;
        std::string probe;
        bool lockPresent;
        int cdSearch;
    } cases[] = {
        {"no recorder, program on a disc", 'E', "", false, 1},
        {"no recorder, program on a hard disk", 'C', "", false, 0},
        {"recorder lock file present", 'E', lockFile.string(), true, 0},
        {"recorder lock file absent", 'E', lockFile.string(), false, 1},
        {"recorder process running", 'E', "archive_tests", false, 0},
        {"recorder process not running", 'E', "no-such-recorder", false, 1},
    };
    for (const auto& c : cases) {
        platform::SetProgramFolder(drives.Host(c.programDrive) / "Viewer" / "Bin");
        ASSERT_TRUE(user.SetString(kViewerSettingsKey, kRecorderProbeName, c.probe));
        if (c.lockPresent) {
            test::WriteBytes(lockFile, "1");
        } else {
            // Clears the file an earlier row wrote; removing a file that is not there is no error.
            std::filesystem::remove(lockFile);
        }
        EXPECT_EQ(InitialCdSearchFlag(), c.cdSearch) << c.name;
    }
    platform::SetProgramFolder({});
}

// The kernel keeps 15 characters of a process name; longer names are found
// by the command line's first word.
TEST(ArchiveSettings, ProcessProbeMatchesLongNames)
{
    const std::filesystem::path table = std::filesystem::path(::testing::TempDir()) / "archive-process-table";
    std::filesystem::remove_all(table);
    test::WriteBytes(table / "4242" / "comm", "qarn-recorder-s\n");
    // The explicit length of 42 keeps the embedded zero bytes, where a plain literal would end
    // after the first word.
    test::WriteBytes(table / "4242" / "cmdline", std::string("/opt/qarn/bin/qarn-recorder-service\0--day\0", 42));
    test::WriteBytes(table / "77" / "comm", "recorder\n");
    test::WriteBytes(table / "77" / "cmdline", std::string("recorder\0", 9));
    test::WriteBytes(table / "self" / "comm", "not-a-pid\n");
    test::WriteBytes(table / "9" / "comm", "kworker/0:1\n");   // a kernel thread has no command line
    test::WriteBytes(table / "9" / "cmdline", "");

    EXPECT_TRUE(IsProcessRunning("qarn-recorder-service", table));
    EXPECT_TRUE(IsProcessRunning("qarn-recorder-s", table)) << "the short name itself";
    EXPECT_TRUE(IsProcessRunning("recorder", table));
    EXPECT_TRUE(IsProcessRunning("kworker/0:1", table));
    EXPECT_FALSE(IsProcessRunning("qarn-recorder", table)) << "no prefix match";
    EXPECT_FALSE(IsProcessRunning("/opt/qarn/bin/qarn-recorder-service", table)) << "the base name only";
    EXPECT_FALSE(IsProcessRunning("--day", table));
    EXPECT_FALSE(IsProcessRunning("not-a-pid", table));
    // Must fail even though process 9 has an empty command line.
    EXPECT_FALSE(IsProcessRunning("", table));
    EXPECT_FALSE(IsProcessRunning("recorder", table / "missing"));
    std::filesystem::remove_all(table);
}

} // namespace
} // namespace qarn::playback
