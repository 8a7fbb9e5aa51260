/*
 * Checks what the clean-up of temporary folders deletes and, above all, what it must leave. Each
 * test builds a tree of drive folders, runs CleanTemporaryFolders over it, then compares the
 * returned count and the files that remain. The folder "outside" belongs to no drive and is
 * reached only through links, so a loss there shows that a link was followed.
 */
#include "Viewer/shell/commands/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace qarn::commands {
namespace {

namespace fs = std::filesystem;

struct TemporaryFoldersFixture : ::testing::Test {
    TemporaryFoldersFixture()
    {
        root = fs::temp_directory_path() / ("qarn_power_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* drive : {"C", "E", "W", "X"}) {
            fs::create_directories(root / drive);
        }
        fs::create_directories(root / "outside");
    }
    // remove_all deletes links themselves and not what they point to, so the links made by the
    // tests do no harm here.
    ~TemporaryFoldersFixture() override { fs::remove_all(root); }

    // Creates missing parent folders as well, which is how a test gets TempDir back after a
    // clean-up has removed it.
    static void Write(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    platform::Volumes MakeVolumes() const
    {
        platform::VolumeOptions options;
        options.home = root;
        options.useEnvironment = false;
        options.discover = false;
        options.drivesOverride = "C=" + (root / "C").string() + ";E=" + (root / "E").string() + ";W=" +
            (root / "W").string() + ";X=" + (root / "X").string();
        return platform::Volumes(options);
    }

    fs::path root;
};

// The three deleted files are a.tmp and b on E and c.tmp on W. Subfolders are not entered, and
// links are neither counted nor removed, whether they lead to a file or to a folder.
TEST_F(TemporaryFoldersFixture, PowerDeletesRegularFilesOnly)
{
    Write(root / "E/VTemp/a.tmp");
    Write(root / "E/VTemp/b");
    Write(root / "E/VTemp/keep/inner.tmp");
    Write(root / "W/VTemp/c.tmp");
    Write(root / "X/VTemp/beyond.tmp"); // X is past W
    Write(root / "outside/target.qsf");
    Write(root / "outside/folder/file.qsf");
    fs::create_symlink(root / "outside/target.qsf", root / "E/VTemp/link.qsf");
    fs::create_directory_symlink(root / "outside/folder", root / "E/VTemp/linkdir");

    const platform::Volumes volumes = MakeVolumes();
    EXPECT_EQ(CleanTemporaryFolders(volumes), 3);

    EXPECT_FALSE(fs::exists(root / "E/VTemp/a.tmp"));
    EXPECT_FALSE(fs::exists(root / "W/VTemp/c.tmp"));
    EXPECT_TRUE(fs::exists(root / "E/VTemp/keep/inner.tmp"));
    EXPECT_TRUE(fs::exists(root / "X/VTemp/beyond.tmp"));
    EXPECT_TRUE(fs::exists(root / "outside/target.qsf"));
    EXPECT_TRUE(fs::exists(root / "outside/folder/file.qsf"));
    EXPECT_TRUE(fs::is_symlink(root / "E/VTemp/link.qsf"));
}

// The count covers files and not the folder: one file deleted gives 1 although TempDir goes too.
// In the second round b.tmp is deleted, but the subfolder is left with its file, so TempDir has to
// stay.
TEST_F(TemporaryFoldersFixture, TempDirGoesOnlyWhenEmpty)
{
    Write(root / "C/TempDir/a.tmp");
    EXPECT_EQ(CleanTemporaryFolders(MakeVolumes()), 1);
    EXPECT_FALSE(fs::exists(root / "C/TempDir"));

    Write(root / "C/TempDir/b.tmp");
    Write(root / "C/TempDir/sub/c.tmp");
    EXPECT_EQ(CleanTemporaryFolders(MakeVolumes()), 1);
    EXPECT_TRUE(fs::exists(root / "C/TempDir/sub/c.tmp"));
}

// Here the temporary folder itself is the link. Going through it would delete a regular file
// outside the drives, so the count must be zero.
TEST_F(TemporaryFoldersFixture, LinkedTemporaryFolderIsNotFollowed)
{
    Write(root / "outside/folder/file.qsf");
    fs::create_directory_symlink(root / "outside/folder", root / "E/VTemp");
    EXPECT_EQ(CleanTemporaryFolders(MakeVolumes()), 0);
    EXPECT_TRUE(fs::exists(root / "outside/folder/file.qsf"));
}

} // namespace
} // namespace qarn::commands
