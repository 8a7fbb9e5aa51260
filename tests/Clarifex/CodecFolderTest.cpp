/*
 * Checks in which order folders are tried for a codec library and which of them may supply it. The
 * candidate order is compared as plain strings. The search tests instead create files named
 * libProbe.so, look them up as Probe.dll, and register folders in a process-wide install list that
 * the fixture clears after each test.
 */
#include "Clarifex/core/CodecFolder.h"

#include "Platform/Modules.h"
#include "Platform/Volumes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace qarn::clarifex;
namespace fs = std::filesystem;

TEST(CodecFolder, EightPlacesInTheirOrder)
{
    // The second and third arguments give the first two places; the other six are fixed.
    const auto candidates = CodecFolderCandidates("x.dll", "D:\\Work", "/opt/qarn/bin");
    const std::vector<std::string> expected = {
        "D:\\Work\\x.dll",
        "/opt/qarn/bin/x.dll",
        "C:\\Program Files\\Common Files\\Norvat Shared\\x.dll",
        "C:\\Program Files\\Norvat\\Viewer\\x.dll",
        "C:\\QarnTech\\Bin\\x.dll",
        "C:\\QarnTech\\Bin\\DLL\\x.dll",
        "C:\\NorVat\\Corvane\\QarnTech\\Bin\\x.dll",
        "C:\\QarnTech\\HXRMS\\x.dll",
    };
    EXPECT_EQ(candidates, expected);
}

class CodecFolderSearch : public ::testing::Test {
protected:
    void TearDown() override { qarn::platform::ClearInstallFolders(); }

    // Places the Linux file of "Probe.dll" in a Windows folder; returns its host path.
    fs::path Place(const std::string& windowsFolder, bool allowed)
    {
        const auto& volumes = qarn::platform::Volumes::Instance();
        const auto folder = volumes.ResolvePath(windowsFolder, qarn::platform::Access::Write);
        EXPECT_TRUE(folder);
        fs::create_directories(*folder);
        std::ofstream(*folder / "libProbe.so") << "code";
        // Creating the file and allowing its folder are separate, so a test can have a library
        // present that must not be found.
        if (allowed)
            qarn::platform::AddInstallFolder(*folder);
        return fs::canonical(*folder / "libProbe.so");
    }
};

TEST_F(CodecFolderSearch, TheFirstPlaceCodeMayLoadFromWins)
{
    EXPECT_EQ(FindCodecFolder("Probe.dll"), "");
    Place("C:\\QarnTech\\HXRMS", false);
    EXPECT_EQ(FindCodecFolder("Probe.dll"), "") << "a folder code may not load from";

    const fs::path last = Place("C:\\NorVat\\Corvane\\QarnTech\\Bin", true);
    EXPECT_EQ(fs::path(FindCodecFolder("Probe.dll")), last);
    // This folder is fourth in the candidate order and the one before it seventh, so it wins
    // although it was filled later.
    const fs::path earlier = Place("C:\\Program Files\\Norvat\\Viewer", true);
    EXPECT_EQ(fs::path(FindCodecFolder("Probe.dll")), earlier);
}

TEST_F(CodecFolderSearch, TheCurrentFolderNeverSuppliesCode)
{
    const fs::path before = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("codec-folder-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    std::ofstream(folder / "libProbe.so") << "code";
    // The folder is allowed as well, so the empty result comes from its being the current folder
    // and not from a missing permission.
    qarn::platform::AddInstallFolder(folder);
    EXPECT_EQ(FindCodecFolder("Probe.dll"), "");
    // Step out of the folder before it is deleted, or later tests would run in a directory that no
    // longer exists.
    fs::current_path(before);
    fs::remove_all(folder);
}

} // namespace
