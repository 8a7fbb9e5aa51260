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
            std::filesystem::remove(lockFile);
        }
        EXPECT_EQ(InitialCdSearchFlag(), c.cdSearch) << c.name;
    }
    platform::SetProgramFolder({});
}

} // namespace
} // namespace qarn::playback
