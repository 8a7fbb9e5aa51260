/*
 * Checks string tables read from XML, both the installed ones and small ones written to a
 * temporary folder. StringTable::Load reads the file named by a table code and fills what it lacks
 * from the English usa.xml; ParseInto is the parsing step alone, without any fallback. Two kinds
 * of text are kept apart: strings under one id, and dialog texts under a template and a control.
 * The tests on installed files depend on the lang folder beside the program, while the fixture's
 * tests bring their own files.
 */
#include "Viewer/lang/StringTable.h"

#include "Viewer/lang/Language.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <tuple>

namespace qarn::lang {
namespace {

// The shipped English table holds the texts exactly as the program shows
// them, misspellings and doubled blanks included.
TEST(StringTable, InstalledEnglishTableKeepsTextsExactly)
{
    std::string error;
    const StringTable table = StringTable::Load(test::BinFolder() / "lang", "usa", &error);
    EXPECT_EQ(error, "");
    // Trailing blanks (59399, 63184), doubled blanks and line breaks are part of the texts, so a
    // parser that trims or folds white space fails here. Ids 63190 and 63233 hold the same text,
    // which is allowed.
    const std::pair<uint32_t, const char*> cases[] = {
        {601, "Arial"},
        {59395, "MS Sans Serif"},
        {59399, "Current Date  :  "},
        {61472, "Please enter new password for  Viewer."},
        {63000, "Incorrect password.\n\nPlaese try again."},
        {63004, "Incorrect password.\n\nRestart Viewer."},
        {63009, "Welcome to Viewer !"},
        {61470, "Incorrect password.\n\nNew password cannot be entered.\n\nPlease try again."},
        {63165, "1 Screen Mode"},
        {63184, "Time Position Indication Bar "},
        {63190, "Channel"},
        {63233, "Channel"},
        {59434, "%02d Camera"},
        {63141, "'HH'-'mm'-'SS'.'MS'-'CH'"},
        {63216, "Incorrect password!!!"},
        {61212, "There is no space in the disk.\n\nPlease check up the space and try again."},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(table.Text(id), text) << id;
}

// GoogleTest builds a new fixture object for each test, so every test asks for its folder anew and
// writes the files it needs before it calls Load.
class StringTableFiles : public ::testing::Test {
protected:
    std::filesystem::path folder = test::MakeTempFolder("lang");
    void Write(const char* name, const std::string& body)
    {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves Write, not the
        // test that called it.
        ASSERT_TRUE(test::WriteFile(folder / name, body));
    }
};

TEST_F(StringTableFiles, LanguageEntryWinsAndEnglishFillsEachGap)
{
    Write("usa.xml", R"(<StringTable><String id="601">Arial</String><String id="63009">Welcome to Viewer !</String>)"
                     R"(<String id="103">System memory</String></StringTable>)");
    // The Korean file has its own 601, an empty 103 and no 63009, which gives one case each for a
    // translation, a deliberate blank and a gap.
    Write("kor.xml", R"(<StringTable><String id="601">굴림</String><String id="103"></String></StringTable>)");
    std::string error;
    const StringTable table = StringTable::Load(folder, "kor", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(table.Text(601), "굴림");
    EXPECT_EQ(table.Text(63009), "Welcome to Viewer !");
    EXPECT_EQ(table.Text(103), ""); // an entry, even empty, is the language's own
    EXPECT_TRUE(table.Has(103));
    EXPECT_EQ(table.Text(12345), "");
    // Text gives "" both for the empty entry 103 and for the unknown 12345; Has is what tells them
    // apart.
    EXPECT_FALSE(table.Has(12345));
}

TEST_F(StringTableFiles, MissingOrBrokenLanguageFileFallsBackToEnglish)
{
    Write("usa.xml", R"(<StringTable><String id="601">Arial</String></StringTable>)");
    Write("jpn.xml", R"(<StringTable><String id="601">MS Gothic</String>)"); // never closed
    // jpn.xml exists but breaks off, fra.xml was never written. Both have to name the file in the
    // error and still leave a usable table.
    for (const char* code : {"jpn", "fra"}) {
        std::string error;
        const StringTable table = StringTable::Load(folder, code, &error);
        EXPECT_NE(error.find(std::string(code) + ".xml"), std::string::npos) << error;
        // "MS Gothic" stands before the point where the Japanese file breaks, yet English is
        // expected: entries read from a broken file are not used.
        EXPECT_EQ(table.Text(601), "Arial");
    }
}

TEST(StringTable, EntriesWithBadIdsAreSkippedAndFirstOfTwinsKept)
{
    std::unordered_map<uint32_t, std::string> entries;
    // The literals join into one document. Of its six String elements, the second 7, the negative
    // id, the non-numeric id and the missing id drop out without making the parse fail; 8 is found
    // although it lies one level deeper.
    EXPECT_TRUE(StringTable::ParseInto(R"(<a><String id="7">first</String><String id="7">second</String>)"
                                       R"(<String id="-1">neg</String><String id="x9">bad</String>)"
                                       R"(<String>none</String><b><String id="8">nested</String></b></a>)",
                                       entries));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[7], "first");
    EXPECT_EQ(entries[8], "nested");
    std::string error;
    // Bad ids are skipped, but an element left open makes the whole parse fail and fills the error
    // text.
    EXPECT_FALSE(StringTable::ParseInto("<a><String id=\"1\">", entries, &error));
    EXPECT_FALSE(error.empty());
}


TEST_F(StringTableFiles, DialogTextsByTemplateAndControlFallBackPerEntry)
{
    Write("usa.xml", R"(<StringTable><Dialog id="342" caption="Change Password">)"
                     R"(<Control id="1073">Change</Control><Control id="1066">Current Password</Control>)"
                     R"(<Control id="0">not a control</Control><Control id="x">bad</Control></Dialog>)"
                     R"(<Dialog id="169" caption="Input Password"/><String id="1073">a string</String></StringTable>)");
    // The German file translates one control of dialog 342 and gives that dialog no caption; for
    // 169 it gives the caption alone.
    Write("ger.xml", R"(<StringTable><Dialog id="342"><Control id="1073">Ändern</Control></Dialog>)"
                     R"(<Dialog id="169" caption="Kennwort eingeben"/></StringTable>)");
    const StringTable table = StringTable::Load(folder, "ger");
    EXPECT_EQ(table.DialogText(342, 1073), "Ändern");
    EXPECT_EQ(table.DialogText(342, 1066), "Current Password");
    // The German file does contain dialog 342, yet its missing caption comes from English: the
    // fallback works per text, not per dialog.
    EXPECT_EQ(table.DialogText(342, kDialogCaption), "Change Password");
    EXPECT_EQ(table.DialogText(169, kDialogCaption), "Kennwort eingeben");
    // Control 1073 has a text in dialog 342 and there is a string 1073, but neither may answer for
    // dialog 169.
    EXPECT_EQ(table.DialogText(169, 1073), "");
    EXPECT_EQ(table.Text(1073), "a string"); // strings and dialog texts are apart
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode hands the parser the bytes as they are stored. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every language has its file; each parses, and what a translation holds is
// its own: no entry repeats the English text it would fall back to anyway.
TEST(StringTable, InstalledTablesParseAndHoldNoEnglishCopies)
{
    const std::filesystem::path folder = test::BinFolder() / "lang";
    StringEntries english;
    ASSERT_TRUE(StringTable::ParseInto(ReadFile(folder / "usa.xml"), english));
    for (const LanguageRow& row : LanguageRows()) {
        const std::string code = UiLanguage(row.lcid).TableCode();
        const std::filesystem::path file = folder / (code + ".xml");
        // Checked before reading, because ReadFile alone would not tell a missing file from an
        // empty one.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        StringEntries entries;
        std::string error;
        EXPECT_TRUE(StringTable::ParseInto(ReadFile(file), entries, &error)) << code << ": " << error;
        // The English file is parsed like the others but would match itself in each comparison
        // below.
        if (code == kEnglishTableCode)
            continue;
        for (const auto& [id, text] : entries.strings) {
            // This has to stop the test before at() is reached, which throws for an unknown id. An
            // id without an English text would also leave the other languages nothing to fall back
            // to.
            ASSERT_TRUE(english.strings.contains(id)) << code << " " << id;
            EXPECT_NE(text, english.strings.at(id)) << code << " " << id;
        }
        for (const auto& [key, text] : entries.dialogTexts) {
            // The key packs the template into the upper 32 bits and the control into the lower 32,
            // so 342/1073 is (342 << 32) | 1073; the message takes it apart again.
            ASSERT_TRUE(english.dialogTexts.contains(key)) << code << " " << (key >> 32) << "/" << (key & 0xFFFFFFFF);
            EXPECT_NE(text, english.dialogTexts.at(key)) << code << " " << (key >> 32) << "/" << (key & 0xFFFFFFFF);
        }
    }
}

TEST(StringTable, InstalledGermanWhereTranslatedEnglishElsewhere)
{
    const StringTable table = StringTable::Load(test::BinFolder() / "lang", UiLanguage(1031).TableCode());
    // The English texts in this list must come through the fallback, since the test above forbids
    // the German file to hold copies of them.
    const std::pair<uint32_t, const char*> strings[] = {
        {63188, "Datum"},
        {61207, "Alle auswählen"},
        {63000, "Falsches Kennwort.\n\nBitte erneut versuchen."},
        {63185, "Adjust Replaying Speed"},
        {63184, "Time Position Indication Bar "},
        {601, "Arial"},
    };
    for (const auto& [id, text] : strings)
        EXPECT_EQ(table.Text(id), text) << id;
    // Dialog 342 is translated, while the texts listed for 323 and 1035 are still the English
    // ones.
    const std::tuple<uint32_t, uint32_t, const char*> dialogTexts[] = {
        {342, 1073, "Ändern"},
        {342, kDialogCaption, "Kennwort ändern"},
        {323, 1061, "Same As Video"},
        {1035, 1380, "Processing Files..."},
        {1035, kDialogCaption, "Please wait for a moment."},
    };
    for (const auto& [dialog, control, text] : dialogTexts)
        EXPECT_EQ(table.DialogText(dialog, control), text) << dialog << "/" << control;
}

// The English dialog templates keep their captions and control texts.
TEST(StringTable, InstalledEnglishHoldsTemplateTexts)
{
    const StringTable table = StringTable::Load(test::BinFolder() / "lang", "usa");
    // The blanks that lead the text of 102/1087 belong to it and must survive loading.
    const std::tuple<uint32_t, uint32_t, const char*> dialogTexts[] = {
        {100, 1233, "Version Information"}, {323, kDialogCaption, "Input Viewer Password"},
        {354, 1363, "Automatic Playback from CD"}, {102, 1087, "   Format CD RW/DVD RW"},
        {333, 1364, "Camera 25"}, {333, 1428, "Camera 32"}, {169, 1, "Input"},
    };
    for (const auto& [dialog, control, text] : dialogTexts)
        EXPECT_EQ(table.DialogText(dialog, control), text) << dialog << "/" << control;
}

} // namespace
} // namespace qarn::lang
