/*
 * Checks how INI text is read, listed and edited, through the Windows-style profile calls and
 * through the profile helpers. SetUp writes one sample file with CRLF line ends into a temporary
 * folder, and the fixture's tests read or change that copy, so an edit to the sample shifts the
 * names, counts and byte lengths expected further down. Many reads go through Get, which also
 * checks the terminator. The last test needs no file and hands the text from one edit to the next.
 */
#include "Platform/Profile.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using qarn::test::MakeTempFolder;
using qarn::test::ReadFile;
using qarn::test::WriteFile;

namespace {

class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        file = MakeTempFolder("ini") / "viewer.ini";
        // The sample collects awkward cases: blanks around a key and its value, paired and
        // unpaired quotes, a key without '=', a comment that contains '=', and a section name that
        // returns in other case. That repeated section shows that a lookup stops at the first
        // match.
        ASSERT_TRUE(WriteFile(file,
            "; settings\r\n"
            "top=before any section\r\n"
            "[QarnViewer]\r\n"
            "  CDSearch  =  1  \r\n"
            "Title=\"  quoted  \"\r\n"
            "Single='x'\r\n"
            "Half=\"open\r\n"
            "Bare\r\n"
            "; a comment=not a key\r\n"
            "Number=12abc\r\n"
            "Minus=-1\r\n"
            "Hex=0x1F\r\n"
            "\r\n"
            "[ Other ]\r\n"
            "k=v\r\n"
            "[qarnviewer]\r\n"
            "CDSearch=second section is not read\r\n"));
    }

    std::string Get(const char* section, const char* key, const char* def = "", uint32_t size = 512)
    {
        // The filler is not zero, so the zero expected at buffer[n] has to come from the call
        // itself.
        std::string buffer(size, '\x7F');
        const uint32_t n = GetPrivateProfileString(section, key, def, buffer.data(), size, file);
        EXPECT_EQ(buffer[n], '\0');
        return buffer.substr(0, n);
    }

    fs::path file;
};

TEST_F(ProfileTest, ReadsWithTheWindowsRules)
{
    EXPECT_EQ(Get("QarnViewer", "CDSearch"), "1");
    EXPECT_EQ(Get("QARNVIEWER", "cdsearch"), "1");
    // One pair of matching quotes is taken off and the blanks inside it stay. Half has no closing
    // quote, so its opening one is kept as text.
    EXPECT_EQ(Get("QarnViewer", "Title"), "  quoted  ");
    EXPECT_EQ(Get("QarnViewer", "Single"), "x");
    EXPECT_EQ(Get("QarnViewer", "Half"), "\"open");
    EXPECT_EQ(Get("QarnViewer", "Bare", "dflt"), "dflt"); // a key without '=' has no value
    EXPECT_EQ(Get("QarnViewer", "; a comment", "dflt"), "dflt");
    EXPECT_EQ(Get("Other", "K"), "v");
    EXPECT_EQ(Get("QarnViewer", "Missing", "def   "), "def"); // trailing blanks of the default go
    EXPECT_EQ(Get("Nope", "CDSearch", nullptr), "");
    EXPECT_EQ(Get("", "top"), "before any section");
    EXPECT_EQ(profile::Read(file, "qarnviewer", "title"), "  quoted  ");
    // Read reports a missing key as an empty optional, while ReadOr puts the caller's default in
    // its place.
    EXPECT_FALSE(profile::Read(file, "QarnViewer", "Missing"));
    EXPECT_EQ(profile::ReadOr(file, "QarnViewer", "Missing", "0"), "0");

    const fs::path missing = file.parent_path() / "missing.ini";
    std::string buffer(16, 'x');
    // A file that does not exist acts like a missing key: the default is copied, and the count of
    // 8 leaves out the terminator.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "fallback", buffer.data(), 16, missing), 8u);
    EXPECT_STREQ(buffer.c_str(), "fallback");
}

TEST_F(ProfileTest, ResultsAreCutToTheBuffer)
{
    const std::string longValue(600, 'v');
    ASSERT_TRUE(WritePrivateProfileString("Long", "Value", longValue.c_str(), file));
    EXPECT_EQ(Get("Long", "Value"), std::string(511, 'v')); // 512-character buffer: 511 arrive
    // Two bytes hold one character and the terminator, so "-1" arrives as "-". A default is cut by
    // the same rule: size 4 lets "abc" through.
    EXPECT_EQ(Get("QarnViewer", "Minus", "", 2), "-");
    EXPECT_EQ(Get("QarnViewer", "Missing", "abcdef", 4), "abc");
    EXPECT_EQ(Get("QarnViewer", "Missing", "abcdef", 1), "");
    EXPECT_EQ(profile::Read(file, "Long", "Value", 512)->size(), 511u);
    char one = 'x';
    // With size 0 there is no room even for the terminator, so the call must return 0 and leave
    // the byte alone.
    EXPECT_EQ(GetPrivateProfileString("QarnViewer", "CDSearch", "", &one, 0, file), 0u);
    EXPECT_EQ(one, 'x');
}

TEST_F(ProfileTest, NullSectionOrKeyEnumerates)
{
    std::string buffer(64, '\x7F');
    uint32_t n = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer.data(), 64, file);
    // Each name ends in a zero and one more zero closes the list: 11 + 6 + 11 = 28 counted bytes,
    // with the closing zero as the 29th. The explicit length is needed because the literal would
    // otherwise end at its first zero.
    EXPECT_EQ(std::string(buffer.data(), n + 1), std::string("QarnViewer\0Other\0qarnviewer\0\0", 29));
    EXPECT_EQ(n, 28u);

    n = GetPrivateProfileString("Other", nullptr, nullptr, buffer.data(), 64, file);
    EXPECT_EQ(std::string(buffer.data(), n + 1), std::string("k\0\0", 3));

    // Too small: cut, double zero, size - 2.
    n = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer.data(), 8, file);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("QarnVi\0\0", 8));

    // Key names come in file order from the first matching section. Bare is listed although it has
    // no value, and the comment line is left out despite its '='.
    EXPECT_EQ(profile::KeyNames(file, "QARNVIEWER"),
        (std::vector<std::string> { "CDSearch", "Title", "Single", "Half", "Bare", "Number", "Minus", "Hex" }));
    EXPECT_EQ(profile::SectionNames(file), (std::vector<std::string> { "QarnViewer", "Other", "qarnviewer" }));
    EXPECT_EQ(profile::ReadSection(file, "other"), (std::vector<std::pair<std::string, std::string>> { { "k", "v" } }));
}

TEST_F(ProfileTest, AListThatJustFitsIsWholeAndOneShorterIsCut)
{
    const std::string whole("QarnViewer\0Other\0qarnviewer\0\0", 29);
    // Size 28 is one short of the list, so 26 bytes are kept and two zeros follow. At 18 the cut
    // falls right after Other, and the result reads like a complete list of two names.
    const struct {
        uint32_t size;
        uint32_t count;
        std::string content;
    } cases[] = {
        { 29, 28, whole },
        { 28, 26, std::string("QarnViewer\0Other\0qarnviewe\0\0", 28) },
        { 18, 16, std::string("QarnViewer\0Other\0\0", 18) },
        { 2, 0, std::string("\0\0", 2) },
    };
    for (const auto& c : cases) {
        std::string buffer(c.size, '\x7F');
        EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buffer.data(), c.size, file), c.count)
            << "size " << c.size;
        // The whole buffer is compared, so a byte the call left unwritten would show up as filler.
        EXPECT_EQ(buffer, c.content) << "size " << c.size;
    }
}

TEST_F(ProfileTest, IntegersAsGetPrivateProfileIntReadsThem)
{
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Number", 7, file), 12u);
    // The result is unsigned, so -1 wraps to 0xFFFFFFFF; the negative default for Bare wraps in
    // the same way.
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Minus", 7, file), 0xFFFFFFFFu);
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Hex", 7, file), 31u);
    // Text that does not begin with a number gives 0. The default is kept for keys without a
    // value, such as Missing and Bare.
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Title", 7, file), 0u);
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Missing", 7, file), 7u);
    EXPECT_EQ(GetPrivateProfileInt("QarnViewer", "Bare", -3, file), static_cast<uint32_t>(-3));
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile)
{
    // The existing line is replaced where it stands and keeps the file's spelling of the key; the
    // blanks before the 0 are dropped.
    ASSERT_TRUE(WritePrivateProfileString("qarnVIEWER", "cdsearch", "   0", file));
    // The value ends at its first line break, so it cannot add a section header to the file. The
    // new key goes after Hex, ahead of the blank line that closes the section.
    ASSERT_TRUE(WritePrivateProfileString("QarnViewer", "NewKey", "new\r\n[Injected]", file));
    ASSERT_TRUE(WritePrivateProfileString("Fresh", "A", "1", file));
    // A null key removes the whole section with its header, and a null value removes one key.
    // Removing a key that is not there still counts as success.
    ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, file));
    ASSERT_TRUE(WritePrivateProfileString("QarnViewer", "Single", nullptr, file));
    ASSERT_TRUE(WritePrivateProfileString("QarnViewer", "NotThere", nullptr, file));
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file)); // flush

    EXPECT_EQ(ReadFile(file),
        "; settings\r\n"
        "top=before any section\r\n"
        "[QarnViewer]\r\n"
        "CDSearch=0\r\n"
        "Title=\"  quoted  \"\r\n"
        "Half=\"open\r\n"
        "Bare\r\n"
        "; a comment=not a key\r\n"
        "Number=12abc\r\n"
        "Minus=-1\r\n"
        "Hex=0x1F\r\n"
        "NewKey=new\r\n"
        "\r\n"
        "[qarnviewer]\r\n"
        "CDSearch=second section is not read\r\n"
        "[Fresh]\r\n"
        "A=1\r\n");
    // No lock or temporary file is left in view; only the hidden lock file.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        names.push_back(e.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { ".viewer.ini.qarnlock", "viewer.ini" }));
}

TEST_F(ProfileTest, NewFilesAndMissingFolders)
{
    const fs::path fresh = file.parent_path() / "fresh.ini";
    EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, fresh)); // deleting from nothing
    EXPECT_FALSE(fs::exists(fresh));
    ASSERT_TRUE(profile::Write(fresh, "S", "K", "V"));
    // A new file gets plain LF line ends, whereas the CRLF sample keeps CRLF even on added lines.
    EXPECT_EQ(ReadFile(fresh), "[S]\nK=V\n");
    ASSERT_TRUE(profile::DeleteKey(fresh, "s", "k"));
    EXPECT_EQ(ReadFile(fresh), "[S]\n");
    ASSERT_TRUE(profile::DeleteSection(fresh, "S"));
    EXPECT_EQ(ReadFile(fresh), "");
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", file.parent_path() / "no" / "such" / "x.ini"));
}

TEST(ProfileText, EditInMemory)
{
    // EditText returns the edited text, so each result must be passed on to the next call. Key j
    // joins the existing section A, and B is appended as a new one.
    std::string text = profile::EditText("", "A", std::string_view("k"), std::string_view("1"));
    text = profile::EditText(text, "A", std::string_view("j"), std::string_view("2"));
    text = profile::EditText(text, "B", std::string_view("k"), std::string_view("3"));
    EXPECT_EQ(text, "[A]\nk=1\nj=2\n[B]\nk=3\n");
    EXPECT_EQ(profile::ReadFromText(text, "b", "K"), "3");
    EXPECT_EQ(profile::SectionNamesFromText(text), (std::vector<std::string> { "A", "B" }));
}

} // namespace
