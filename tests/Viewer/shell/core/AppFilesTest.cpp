/*
 * Checks how a bare file name is searched for through a fixed, ordered list of Windows-style
 * places, and how much narrower the search for code is. The fixture maps drive C: to a temporary
 * folder and points the program folder at another one, and the tests drop small files into those
 * places. Names returned for data files are Windows paths, while code lookups return real Linux
 * paths. The program folder and PROGRAMFILES belong to the whole process, so SetUp puts both into
 * a known state before a test runs.
 */
#include "Viewer/shell/core/AppFiles.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

// Drive C: in a folder of its own, the current folder C:\work, the real
// program folder elsewhere; PROGRAMFILES unset unless a test sets it.
class AppFilesTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared. Options() runs while volumes is
    // being built and reads root, and files is built from volumes, so moving root or volumes
    // further down would use objects not yet constructed.
    fs::path root = test::MakeTempFolder("appfiles");
    fs::path driveC = root / "C";
    fs::path program = root / "program";
    platform::Volumes volumes{Options()};
    AppFiles files{volumes};

    // Creates the folders before it names them, so that drive C: and the current folder exist when
    // Volumes is constructed. Environment and discovery are off to keep the host's own drives out
    // of the results.
    platform::VolumeOptions Options()
    {
        fs::create_directories(root / "C" / "work");
        fs::create_directories(root / "program");
        platform::VolumeOptions options;
        options.home = root;
        options.drivesOverride = "C=" + (root / "C").string();
        options.useEnvironment = false;
        options.discover = false;
        options.currentFolder = root / "C" / "work";
        return options;
    }
    void SetUp() override
    {
        unsetenv("PROGRAMFILES");
        platform::SetProgramFolder(program);
    }
    // Clears the override, which would otherwise outlive the test and point at this test's
    // temporary folder.
    void TearDown() override { platform::SetProgramFolder({}); }
    void Put(const fs::path& file) { ASSERT_TRUE(test::WriteFile(file, "x")); }
};

TEST_F(AppFilesTest, EightPlacesInOrder)
{
    // The second and fifth places are the same path; the list keeps the duplicate, and callers
    // that index into it, as below, rely on the positions.
    const std::vector<std::string> expected{
        "C:\\work\\Viewer.ini",
        "C:\\QarnTech\\Bin\\Viewer.ini",
        "C:\\Program Files\\Common Files\\Norvat Shared\\Viewer.ini",
        "C:\\Program Files\\Norvat\\Viewer\\Viewer.ini",
        "C:\\QarnTech\\Bin\\Viewer.ini",
        "C:\\QarnTech\\Bin\\DLL\\Viewer.ini",
        "C:\\NorVat\\Corvane\\QarnTech\\Bin\\Viewer.ini",
        "C:\\QarnTech\\Halvik\\Viewer.ini",
    };
    EXPECT_EQ(files.Candidates("Viewer.ini"), expected);
    // PROGRAMFILES is read on each call: the same AppFiles object gives other paths once the
    // variable changes. Only places 2 and 3, counted from zero, are checked for it.
    setenv("PROGRAMFILES", "D:\\Apps", 1);
    EXPECT_EQ(files.Candidates("Trovix.exe")[2], "D:\\Apps\\Common Files\\Norvat Shared\\Trovix.exe");
    EXPECT_EQ(files.Candidates("Trovix.exe")[3], "D:\\Apps\\Norvat\\Viewer\\Trovix.exe");
    unsetenv("PROGRAMFILES");
    // No fixed buffer: a long name stays whole.
    const std::string longName(400, 'n');
    EXPECT_EQ(files.Candidates(longName)[3].size(), std::string("C:\\Program Files\\Norvat\\Viewer\\").size() + 400);
}

TEST_F(AppFilesTest, EachPlaceFoundWhereTheFileLies)
{
    struct Case {
        fs::path where;
        const char* found;
    };
    // The program folder lies outside drive C:, yet a file there is reported as C:\QarnTech\Bin,
    // the Windows name that stands for it.
    const Case cases[] = {
        {"C/work", "C:\\work\\Viewer.ini"},
        {"program", "C:\\QarnTech\\Bin\\Viewer.ini"},
        {"C/Program Files/Common Files/Norvat Shared", "C:\\Program Files\\Common Files\\Norvat Shared\\Viewer.ini"},
        {"C/Program Files/Norvat/Viewer", "C:\\Program Files\\Norvat\\Viewer\\Viewer.ini"},
        {"C/QarnTech/Bin/DLL", "C:\\QarnTech\\Bin\\DLL\\Viewer.ini"},
        {"C/NorVat/Corvane/QarnTech/Bin", "C:\\NorVat\\Corvane\\QarnTech\\Bin\\Viewer.ini"},
        {"C/QarnTech/Halvik", "C:\\QarnTech\\Halvik\\Viewer.ini"},
    };
    // Nothing found gives an empty string, not an error.
    EXPECT_EQ(files.FindAppFile("Viewer.ini"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.string());
        Put(root / c.where / "Viewer.ini");
        EXPECT_EQ(files.FindAppFile("Viewer.ini"), c.found);
        // Removed before the next case, because a file left in an earlier place would hide the
        // later ones.
        fs::remove(root / c.where / "Viewer.ini");
    }
}

TEST_F(AppFilesTest, CurrentFolderFirstAndFolderCounts)
{
    Put(program / "Viewer.ini");
    Put(root / "C" / "work" / "Viewer.ini");
    EXPECT_EQ(files.FindAppFile("Viewer.ini"), "C:\\work\\Viewer.ini");
    // A folder carrying the wanted name is accepted as a find, so a hit does not prove that the
    // path can be opened as a file.
    fs::create_directories(root / "C" / "QarnTech" / "Halvik" / "Quellis.dll");
    EXPECT_EQ(files.FindAppFile("Quellis.dll"), "C:\\QarnTech\\Halvik\\Quellis.dll");
    EXPECT_TRUE(files.FileExists("C:\\QarnTech\\Halvik\\Quellis.dll"));
}

TEST_F(AppFilesTest, CodeComesOnlyFromAllowedFoldersUnderLinuxNames)
{
    // A .dll gains the lib prefix and .so, an .exe loses its ending in either case, and other
    // names pass through unchanged.
    EXPECT_EQ(LinuxCodeName("NorvatBurnDll.dll"), "libNorvatBurnDll.so");
    EXPECT_EQ(LinuxCodeName("Trovix.EXE"), "Trovix");
    EXPECT_EQ(LinuxCodeName("Viewer.ini"), "Viewer.ini");

    // Planted in the current folder and other data places: refused as code.
    for (const fs::path& folder : {root / "C" / "work", root / "C" / "QarnTech" / "Bin" / "DLL"}) {
        Put(folder / "Trovix");
        Put(folder / "libQuellis.so");
    }
    // The same file is found as data and refused as code, which shows that the refusal comes from
    // the folder and not from a missing file.
    EXPECT_EQ(files.FindAppFile("Trovix"), "C:\\work\\Trovix");
    EXPECT_EQ(files.FindAppCode("Trovix.exe"), fs::path());
    EXPECT_EQ(files.FindAppCode("Quellis.dll"), fs::path());
    std::string error;
    // A refused load returns an empty result and names the library as it was asked for, not under
    // its Linux name.
    EXPECT_FALSE(files.LoadAppLibrary("Quellis.dll", &error));
    EXPECT_NE(error.find("Quellis.dll"), std::string::npos);

    // Shipped beside the program: found there.
    Put(program / "Trovix");
    // The expected path is built from the canonical folder because the lookup returns a path with
    // links resolved.
    EXPECT_EQ(files.FindAppCode("Trovix.exe"), fs::canonical(program) / "Trovix");
}

TEST_F(AppFilesTest, LibraryBesideTheProgramLoads)
{
    // Replaces the folder set in SetUp with the one holding the built library; TearDown clears it
    // again.
    platform::SetProgramFolder(test::BinFolder());
    std::string error;
    const auto module = files.LoadAppLibrary("qarn_platform.dll", &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->Path().filename(), "libqarn_platform.so");
    EXPECT_TRUE(module->IsLoaded());
}

} // namespace
} // namespace qarn::shell
