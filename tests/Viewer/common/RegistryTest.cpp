/*
 * Tests CRegistry, which keeps registry-style settings in ini files: the key path becomes a
 * section and the hive selects QarnUser.ini or QarnFactory.ini. Writes go to the fixed folder
 * C:\QarnTech\Bin, while reads normally look beside the program, so the fixture moves the program
 * folder to tell the two apart. Reads return the length of the stored text, not a success flag,
 * and 0 when nothing was found. The tests also look at the files on the host to see where a write
 * really landed.
 */
#include "Viewer/common/Registry.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qarn::platform::Hive;
using qarn::test::ReadFile;
using qarn::test::WriteFile;

// The closing backslash is deliberate: the same key is also read without it and must lead to the
// same section.
constexpr char kViewerKey[] = "Software\\QarnTech\\Qarn\\";
constexpr char kFactoryKey[] = "Software\\QarnTech\\FactoryDefault";

TEST(RegistrySection, LastTwoComponentsOfTheKeyPath)
{
    // The leading component is dropped when others follow, so Trovix\Password gives just Password.
    // A closing backslash adds no component.
    const struct {
        const char* path;
        const char* section;
    } cases[] = {
        {"Software\\QarnTech\\FactoryDefault", "QarnTech\\FactoryDefault"},
        {"Software\\QarnTech\\Qarn\\", "QarnTech\\Qarn"},
        {"Software\\QarnTech\\Qarn", "QarnTech\\Qarn"},
        {"Software\\QarnTech\\Qarn\\Filter", "Qarn\\Filter"},
        {"Software\\QarnTech\\Qarn\\Recorder\\ForViewer", "Recorder\\ForViewer"},
        {"Software\\QarnTech", "QarnTech"},
        {"Software\\QarnTech\\", "QarnTech"},
        {"Trovix\\Password", "Password"},
        {"Single", "Single"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRegistry::IniSectionOf(c.path), c.section) << c.path;
}

// Settings in a fresh $QARN_HOME, with the shipped program folder in a
// temporary folder of its own.
class RegistryTest : public testing::Test {
protected:
    // Both possible program folders are removed, since settings left on the drive by an earlier
    // test would be read back here.
    void SetUp() override
    {
        m_cDrive = qarn::platform::Volumes::Instance().GetDrive('C')->root;
        std::filesystem::remove_all(m_cDrive / "QarnTech");
        std::filesystem::remove_all(m_cDrive / "Viewer");
        m_shipped = qarn::test::MakeTempFolder("shipped");
        qarn::platform::SetProgramFolder(m_shipped);
    }
    // Both folder settings belong to the whole process. Resetting them here also covers a test
    // that stopped early at a failed assertion.
    void TearDown() override
    {
        qarn::platform::SetProgramFolder({});
        qarn::platform::SetProgramWindowsFolder({});
    }

    // Host path of the file that writes for the current user go to, wherever the program is.
    std::filesystem::path UserFile() const { return m_cDrive / "QarnTech" / "Bin" / "QarnUser.ini"; }

    std::filesystem::path m_cDrive;
    std::filesystem::path m_shipped;
};

TEST_F(RegistryTest, WritesToTheFixedPathAreReadBesideTheProgram)
{
    ASSERT_FALSE(std::filesystem::exists(UserFile().parent_path()));
    CRegistry user(Hive::CurrentUser);
    ASSERT_EQ(user.WriteString(kViewerKey, "Language", "Korean"), 1); // the folder is made
    std::string text;
    EXPECT_EQ(user.ReadString("Software\\QarnTech\\Qarn", "Language", &text), 6);
    EXPECT_EQ(text, "Korean");
    EXPECT_NE(ReadFile(UserFile()).find("[QarnTech\\Qarn]"), std::string::npos);

    // The factory file ships beside the program; a write lands in the
    // writable folder and both are seen through the same name.
    ASSERT_TRUE(WriteFile(m_shipped / "QarnFactory.ini", "[QarnTech\\FactoryDefault]\nQuantTable=1048608\n"));
    CRegistry factory(Hive::LocalMachine);
    uint32_t number = 0;
    // The result 7 is the length of the text 1048608; the number itself comes through the pointer.
    EXPECT_EQ(factory.ReadDword(kFactoryKey, "QuantTable", &number), 7);
    EXPECT_EQ(number, 1048608u);
    ASSERT_EQ(factory.WriteDword(kFactoryKey, "NoPrinter", 1), 1);
    EXPECT_EQ(factory.ReadDword(kFactoryKey, "NoPrinter", &number), 1);
    EXPECT_EQ(number, 1u);
    // A value written to the factory file must not hide the shipped ones.
    EXPECT_EQ(factory.ReadDword(kFactoryKey, "QuantTable", &number), 7);
    EXPECT_EQ(ReadFile(m_shipped / "QarnFactory.ini"), "[QarnTech\\FactoryDefault]\nQuantTable=1048608\n");
    EXPECT_EQ(factory.Flush(), 1);
}

TEST_F(RegistryTest, ProgramElsewhereReadsItsOwnFileButWritesTheFixedOne)
{
    qarn::platform::SetProgramWindowsFolder("C:\\Viewer");
    CRegistry user(Hive::CurrentUser);
    std::string text;
    ASSERT_EQ(user.WriteString(kViewerKey, "Skin", "fixed"), 1);
    EXPECT_EQ(user.ReadString(kViewerKey, "Skin", &text), 5); // nothing beside: the fixed file
    EXPECT_EQ(text, "fixed");

    ASSERT_TRUE(WriteFile(m_cDrive / "Viewer" / "QarnUser.ini", "[QarnTech\\Qarn]\nSkin=beside\n"));
    EXPECT_EQ(user.ReadString(kViewerKey, "Skin", &text), 6);
    EXPECT_EQ(text, "beside");
    ASSERT_EQ(user.WriteString(kViewerKey, "Skin", "again"), 1);
    // The length tells the files apart: 6 for beside, where the newly written again would give 5.
    EXPECT_EQ(user.ReadString(kViewerKey, "Skin", &text), 6); // reads and writes part ways
    EXPECT_NE(ReadFile(UserFile()).find("Skin=again"), std::string::npos);

    // Trovix always reads the fixed files.
    CRegistry trovix(Hive::CurrentUser, CRegistry::IniReads::FixedPaths);
    EXPECT_EQ(trovix.ReadString(kViewerKey, "Skin", &text), 5);
    EXPECT_EQ(text, "again");

    // The factory file is looked for beside the program only.
    CRegistry factory(Hive::LocalMachine);
    ASSERT_EQ(factory.WriteString(kFactoryKey, "Model", "X"), 1);
    // Unlike the user file, there is no falling back to the fixed folder, so the value just
    // written isn't found and the text is emptied.
    EXPECT_EQ(factory.ReadString(kFactoryKey, "Model", &text), 0);
    EXPECT_EQ(text, "");
}

TEST_F(RegistryTest, NumbersAndCapsReadAsTheProfileGivesThem)
{
    CRegistry user(Hive::CurrentUser);
    ASSERT_EQ(user.WriteString(kViewerKey, "Long", std::string(600, 'x')), 1);
    std::string text;
    // A read hands out at most 511 characters; the rest of the 600 is cut off without an error.
    EXPECT_EQ(user.ReadString(kViewerKey, "Long", &text), 511);
    EXPECT_EQ(text, std::string(511, 'x'));
    EXPECT_EQ(user.ReadString(kViewerKey, "Missing", &text), 0);
    EXPECT_EQ(text, "");

    // The result is the length after trimming, so the five characters of the -42 row give 3.
    // Digits are read up to the first other character, and a number that is too large stops at
    // 0x7FFFFFFF while its length stays 11.
    const struct {
        const char* stored;
        int result;
        uint32_t number;
    } cases[] = {
        {"123abc", 6, 123},
        {"abc", 3, 0},
        {"  -42", 3, static_cast<uint32_t>(-42)}, // blanks are trimmed by the profile
        {"-1", 2, 0xFFFFFFFFu},
        {"99999999999", 11, 0x7FFFFFFFu},
        {"", 0, 777}, // nothing read: the number stays
    };
    for (const auto& c : cases) {
        ASSERT_EQ(user.WriteString(kViewerKey, "Number", c.stored), 1);
        // Set anew for each row, so an untouched number can be told from one read as 0.
        uint32_t number = 777;
        EXPECT_EQ(user.ReadDword(kViewerKey, "Number", &number), c.result) << c.stored;
        EXPECT_EQ(number, c.number) << c.stored;
    }

    ASSERT_EQ(user.WriteDword(kViewerKey, "Number", 4294967295u), 1);
    // Numbers are stored as signed text. The -1 row above shows that reading turns it back into
    // 0xFFFFFFFF, so nothing is lost.
    EXPECT_NE(ReadFile(UserFile()).find("Number=-1"), std::string::npos);
}

TEST_F(RegistryTest, DeletingValuesSectionsAndTheWholeFile)
{
    CRegistry user(Hive::CurrentUser);
    ASSERT_EQ(user.WriteString(kViewerKey, "A", "1"), 1);
    ASSERT_EQ(user.WriteString(kViewerKey, "B", "2"), 1);
    ASSERT_EQ(user.WriteString("Software\\QarnTech\\Qarn\\Filter", "C", "3"), 1);
    std::string text;

    EXPECT_EQ(user.Delete(kViewerKey, "A"), 1);
    EXPECT_EQ(user.ReadString(kViewerKey, "A", &text), 0);
    // B shares the section with A and must survive; its text 2 has length 1.
    EXPECT_EQ(user.ReadString(kViewerKey, "B", &text), 1);

    // A null value name deletes one section, here Qarn\Filter, and leaves QarnTech\Qarn alone.
    EXPECT_EQ(user.Delete("Software\\QarnTech\\Qarn\\Filter", nullptr), 1);
    EXPECT_EQ(user.ReadString("Software\\QarnTech\\Qarn\\Filter", "C", &text), 0);
    EXPECT_EQ(user.ReadString(kViewerKey, "B", &text), 1);

    // The company key alone stands for the whole tree, so the file itself is removed and not just
    // a section.
    EXPECT_EQ(user.Delete("Software\\QarnTech", nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    EXPECT_EQ(user.Delete("Software\\QarnTech", nullptr), 1); // nothing left to delete
}

} // namespace
