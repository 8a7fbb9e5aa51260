#include "Viewer/lang/StringTable.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qarn::lang {
namespace {

// The shipped English table holds the texts exactly as the program shows
// them, misspellings and doubled blanks included.
TEST(StringTable, InstalledEnglishTableKeepsTextsExactly)
{
    std::string error;
    const StringTable table = StringTable::Load(test::BinFolder() / "lang", "usa", &error);
    EXPECT_EQ(error, "");
    const std::pair<uint32_t, const char*> cases[] = {
        {601, "Arial"},
        {59395, "MS Sans Serif"},
        {59399, "Current Date  :  "},
        {61472, "Please enter new password for  Viewer."},
        {63000, "Incorrect password.\n\nPlaese try again."},
        {63004, "Incorrect password.\n\nRestart Viewer."},
        {63009, "Welcome to Viewer !"},
        {61470, "Incorrect password.\n\nNew password cannot be entered.\n\nPlease try again."},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(table.Text(id), text) << id;
}

class StringTableFiles : public ::testing::Test {
protected:
    std::filesystem::path folder = test::MakeTempFolder("lang");
    void Write(const char* name, const std::string& body)
    {
        ASSERT_TRUE(test::WriteFile(folder / name, body));
    }
};

TEST_F(StringTableFiles, LanguageEntryWinsAndEnglishFillsEachGap)
{
    Write("usa.xml", R"(<StringTable><String id="601">Arial</String><String id="63009">Welcome to Viewer !</String>)"
                     R"(<String id="103">System memory</String></StringTable>)");
    Write("kor.xml", R"(<StringTable><String id="601">굴림</String><String id="103"></String></StringTable>)");
    std::string error;
    const StringTable table = StringTable::Load(folder, "kor", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(table.Text(601), "굴림");
    EXPECT_EQ(table.Text(63009), "Welcome to Viewer !");
    EXPECT_EQ(table.Text(103), ""); // an entry, even empty, is the language's own
    EXPECT_TRUE(table.Has(103));
    EXPECT_EQ(table.Text(12345), "");
    EXPECT_FALSE(table.Has(12345));
}

TEST_F(StringTableFiles, MissingOrBrokenLanguageFileFallsBackToEnglish)
{
    Write("usa.xml", R"(<StringTable><String id="601">Arial</String></StringTable>)");
    Write("jpn.xml", R"(<StringTable><String id="601">MS Gothic</String>)"); // never closed
    for (const char* code : {"jpn", "fra"}) {
        std::string error;
        const StringTable table = StringTable::Load(folder, code, &error);
        EXPECT_NE(error.find(std::string(code) + ".xml"), std::string::npos) << error;
        EXPECT_EQ(table.Text(601), "Arial");
    }
}

TEST(StringTable, EntriesWithBadIdsAreSkippedAndFirstOfTwinsKept)
{
    std::unordered_map<uint32_t, std::string> entries;
    EXPECT_TRUE(StringTable::ParseInto(R"(<a><String id="7">first</String><String id="7">second</String>)"
                                       R"(<String id="-1">neg</String><String id="x9">bad</String>)"
                                       R"(<String>none</String><b><String id="8">nested</String></b></a>)",
                                       entries));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[7], "first");
    EXPECT_EQ(entries[8], "nested");
    std::string error;
    EXPECT_FALSE(StringTable::ParseInto("<a><String id=\"1\">", entries, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace qarn::lang
