/*
 * Checks how a Windows module name becomes a Linux library file and which folders it may be loaded
 * from. The fixture makes an empty folder the program folder and puts the test module in a second
 * one, which counts for nothing until a test adds it as an install folder or makes it the program
 * folder. The program, install and current folders belong to the whole process, so TearDown puts
 * them back.
 */
#include "Platform/Modules.h"
#include "Platform/Folders.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using qarn::test::MakeTempFolder;

namespace {

class ModulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        emptyProgram = MakeTempFolder("program");
        SetProgramFolder(emptyProgram);
        ClearInstallFolders();
        // Resolved to its real path, because the tests compare it for equality with the paths that
        // loaded modules report.
        trusted = fs::canonical(MakeTempFolder("trusted"));
        fs::copy_file(QARN_TEST_MODULE_FILE, trusted / "libQarnTestModule.so");
        savedCwd = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(savedCwd);
        SetProgramFolder({});
        ClearInstallFolders();
    }
    fs::path emptyProgram, trusted, savedCwd;
};

TEST(ModuleNames, WindowsNamesBecomeLinuxNames)
{
    EXPECT_EQ(LinuxModuleName("NorvatCodec.dll"), "libNorvatCodec.so");
    // Only the part after the last separator counts, and the extension is recognised in either
    // case.
    EXPECT_EQ(LinuxModuleName("C:\\QarnTech\\Bin\\HikPlayM4.DLL"), "libHikPlayM4.so");
    EXPECT_EQ(LinuxModuleName("NorvatLog"), "libNorvatLog.so");
    EXPECT_EQ(LinuxModuleName("/opt/x/libfoo.so"), "libfoo.so");
    // A name already in Linux form stays as it is, version suffix included.
    EXPECT_EQ(LinuxModuleName("libfoo.so.1"), "libfoo.so.1");
    EXPECT_EQ(LinuxModuleName(""), "");
}

TEST_F(ModulesTest, RefusesTheCurrentFolder)
{
    const fs::path cwd = MakeTempFolder("cwd");
    fs::copy_file(QARN_TEST_MODULE_FILE, cwd / "libQarnTestModule.so");
    fs::current_path(cwd);
    std::string error;
    // The module is in the current folder, so only the search rule keeps it out. A bare name is
    // "not found" because that folder is not searched; an explicit path to the file is "refused".
    EXPECT_FALSE(Module::Load("QarnTestModule.dll", &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    EXPECT_FALSE(Module::Load("./libQarnTestModule.so", &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_FALSE(Module::Load((cwd / "libQarnTestModule.so").string(), &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    for (const auto& folder : AllowedModuleFolders()) {
        EXPECT_NE(folder, fs::canonical(cwd));
    }
}

TEST_F(ModulesTest, LoadsFromInstallFoldersAndFindsItsOwnFolder)
{
    EXPECT_FALSE(Module::Load("QarnTestModule.dll"));
    AddInstallFolder(trusted);
    std::string error;
    auto module = Module::Load("QarnTestModule.dll", &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->Path(), trusted / "libQarnTestModule.so");
    auto answer = module->Function<int()>("QarnTestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(module->Symbol("NoSuchFunction"), nullptr);
    auto address = module->Function<const void*()>("QarnTestModuleAddress");
    ASSERT_NE(address, nullptr);
    // The address comes from inside the module, so it leads back to the file it was loaded from.
    EXPECT_EQ(ModuleFolderOf(address()), trusted);
    EXPECT_EQ(ModulePathOf(address()), trusted / "libQarnTestModule.so");

    // A path into an allowed folder loads too; moving keeps it loaded.
    auto again = Module::Load((trusted / "libQarnTestModule.so").string());
    ASSERT_TRUE(again);
    Module moved = std::move(*again);
    EXPECT_TRUE(moved.IsLoaded());
    // The optional still holds a Module after the move, but an unloaded one, so the library has a
    // single owner.
    EXPECT_FALSE(again->IsLoaded());
}

TEST_F(ModulesTest, ProgramFolderByItsWindowsName)
{
    SetProgramFolder(trusted);
    EXPECT_TRUE(Module::Load("QarnTestModule.dll"));
    // The Windows install path stands for the program folder, whatever its case or kind of slash.
    EXPECT_TRUE(Module::Load("C:\\QarnTech\\Bin\\QarnTestModule.dll"));
    EXPECT_TRUE(Module::Load("c:/qarntech/bin/QarnTestModule.dll"));
    // A folder cut after its last backslash and joined with "\" again, while
    // settings already live in the writable layer of the program folder.
    fs::create_directories(QarnHome() / "C" / "QarnTech" / "Bin");
    std::string error;
    EXPECT_TRUE(Module::Load("C:\\QarnTech\\Bin\\\\QarnTestModule.dll", &error)) << error;
    EXPECT_TRUE(Module::Load("C:\\QarnTech\\\\Bin/\\QarnTestModule.dll", &error)) << error;
    // The platform library's own folder is an install folder.
    const fs::path own = ModuleFolderOf(reinterpret_cast<const void*>(&LinuxModuleName));
    EXPECT_EQ(own, fs::canonical(fs::path(QARN_PLATFORM_LIBRARY_FILE).parent_path()));
    const auto allowed = AllowedModuleFolders();
    // Install folders were cleared in SetUp, so exactly two remain, with the program folder first.
    ASSERT_EQ(allowed.size(), 2u);
    EXPECT_EQ(allowed[0], trusted);
    EXPECT_EQ(allowed[1], own);
}

} // namespace
