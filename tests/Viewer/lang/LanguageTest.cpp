/*
 * Checks the path from a locale name to the settings of its language: LcidOfLocale turns the name
 * into an id, and UiLanguage looks that id up for the index, file name, character set, code page
 * and table code. Ids and names that have no row end at English, index 3. The last test changes
 * the process environment, so its cases have to run one after another.
 */
#include "Viewer/lang/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qarn::lang {
namespace {

// One locale name and what has to come out of it; lcid is checked against the id the language
// reports, not just against the lookup by name.
struct LanguageCase {
    const char* locale;
    uint32_t lcid;
    int index;
    const char* file;
    int charSet;
    unsigned codePage;
};

const LanguageCase kLanguageCases[] = {
    {"zh_TW.UTF-8", 1028, 1, "TPE.xml", 136, 950},
    {"zh_CN.UTF-8", 2052, 2, "CHN.xml", 134, 936},
    {"en_US.UTF-8", 1033, 3, "USA.xml", 1, 1252},
    {"ja_JP.UTF-8", 1041, 4, "JPN.xml", 128, 932},
    {"ko_KR.UTF-8", 1042, 5, "KOR.xml", 1, 949},
    {"fr_FR.UTF-8", 1036, 6, "FRA.xml", 1, 1252},
    {"ru_RU.UTF-8", 1049, 7, "RUS.xml", 204, 1251},
    {"es_ES.UTF-8", 3082, 8, "ESP.xml", 1, 1252},
    {"de_DE.UTF-8", 1031, 9, "GER.xml", 1, 1252},
    {"it_IT.UTF-8", 1040, 10, "ITA.xml", 1, 1252},
    {"fi_FI.UTF-8", 1035, 11, "FIN.xml", 1, 1252},
    {"nl_NL.UTF-8", 1043, 12, "DUT.xml", 1, 1252},
    {"cs_CZ.UTF-8", 1029, 13, "CZ.xml", 1, 1250},
    {"da_DK.UTF-8", 1030, 14, "DAN.xml", 1, 1252},
    {"pt_BR.UTF-8", 1046, 15, "POR.xml", 1, 1252},
    {"es_MX.UTF-8", 2058, 16, "MEX.xml", 1, 1252},
    // Not in the table: English, default character set.
    {"es_AR.UTF-8", 1033, 3, "USA.xml", 1, 1252},
    {"fr_CA", 1033, 3, "USA.xml", 1, 1252},
    {"C.UTF-8", 1033, 3, "USA.xml", 1, 1252},
    {"", 1033, 3, "USA.xml", 1, 1252},
    // Modifiers and bare names.
    {"ko_KR@euro", 1042, 5, "KOR.xml", 1, 949},
    {"ru_RU", 1049, 7, "RUS.xml", 204, 1251},
};

TEST(UiLanguage, LocaleTableGivesIndexFileCharSetAndCodePage)
{
    for (const LanguageCase& c : kLanguageCases) {
        SCOPED_TRACE(c.locale);
        const UiLanguage language(LcidOfLocale(c.locale));
        EXPECT_EQ(language.Lcid(), c.lcid);
        EXPECT_EQ(language.Index(), c.index);
        EXPECT_EQ(language.FileName(), c.file);
        EXPECT_EQ(language.CharSet(), c.charSet);
        EXPECT_EQ(language.CodePage(), c.codePage);
    }
}

TEST(UiLanguage, UnlistedLcidIsEnglish)
{
    // 1034 has no row although the Spanish 3082 and 2058 have one: ids are matched whole, with no
    // fallback to a related language.
    const UiLanguage spanishTraditional(1034);
    EXPECT_EQ(spanishTraditional.Index(), 3);
    EXPECT_EQ(spanishTraditional.FileName(), "USA.xml");
    EXPECT_EQ(spanishTraditional.TableCode(), "usa");
    EXPECT_EQ(UiLanguage(1042).TableCode(), "kor");
}

TEST(UiLanguage, EveryIndexOnceInTableOrder)
{
    int expected = 1;
    for (const LanguageRow& row : LanguageRows()) {
        EXPECT_EQ(row.index, expected++);
        // Comparing addresses demands that the lookup return a reference to the table's own row,
        // not to a copy or to another row with equal values.
        EXPECT_EQ(&LanguageRowOf(row.lcid), &row);
        EXPECT_EQ(LcidOfLocale(row.locale), row.lcid);
    }
    // The counter starts at 1 and rises once per row, so 17 means sixteen rows.
    EXPECT_EQ(expected, 17);
}

TEST(UiLanguage, ProcessLocaleFollowsPrecedence)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int index;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as unset: ""
    // with ja_JP gives 4. With nothing set the result is English.
    const Case cases[] = {
        {"ko_KR.UTF-8", "ja_JP.UTF-8", "ru_RU.UTF-8", 5},
        {"", "ja_JP.UTF-8", "ru_RU.UTF-8", 4},
        {nullptr, nullptr, "ru_RU.UTF-8", 7},
        {nullptr, "", "de_DE", 9},
        {nullptr, nullptr, nullptr, 3},
    };
    // Null removes the variable, while "" sets it to an empty value; the cases need both states.
    const auto set = [](const char* name, const char* value) {
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        EXPECT_EQ(UiLanguage::FromProcessLocale().Index(), c.index);
    }
    // The environment outlives this test, so LC_ALL is left at a value that yields English.
    setenv("LC_ALL", "C.UTF-8", 1);
}

} // namespace
} // namespace qarn::lang
